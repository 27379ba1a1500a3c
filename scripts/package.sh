#!/usr/bin/env bash
# Builds the Debian package build/brindle_VERSION_ARCH.deb: the build of
# scripts/build.sh (the one the tests run), installed for /usr with its
# binaries stripped and packed by CPack (cmake/Package.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
rm -f build/brindle_*.deb
cpack --config build/CPackConfig.cmake -B build >/dev/null
ls build/brindle_*.deb
