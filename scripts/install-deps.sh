#!/usr/bin/env bash
# Installs the Debian 12 packages Brindle builds and tests with, and any
# further packages named as arguments; only the missing ones are fetched.
# Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build lld pkg-config
  qt6-base-dev qt6-image-formats-plugins libqt6svg6 breeze-icon-theme
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libqpdf-dev qpdf
  libpoppler-qt6-dev poppler-utils mupdf-tools
  libplist-dev libicu-dev libfontconfig-dev libpugixml-dev libmagick++-6.q16-dev
  zlib1g-dev libgoogle-perftools-dev
  fonts-dejavu-core fonts-urw-base35
  xvfb xauth groff-base dbus-daemon
  dpkg-dev file appstream desktop-file-utils lintian devscripts
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
