#!/usr/bin/env bash
# Checks the package scripts/package.sh wrote: its AppStream metadata and
# desktop file validate, lintian finds no error and no unhardened program in
# it, and, installed with dpkg, every program passes hardening-check, the
# launcher is in the menu's folder, brindle starts (with no display) and
# brindle-cli stamps a sample with a demonstration template. Removes the
# package again at the end (purged: nothing of it stays). Uses sudo when not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
deb="$(ls build/brindle_*.deb)"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

scratch="$(mktemp -d)"
installed=""
trap '[ -z "$installed" ] || $sudo dpkg --purge brindle >/dev/null; rm -rf "$scratch"' EXIT

dpkg-deb -x "$deb" "$scratch/tree"
appstreamcli validate --no-net "$scratch/tree/usr/share/metainfo/org.brindle.Brindle.metainfo.xml"
desktop-file-validate "$scratch/tree/usr/share/applications/org.brindle.Brindle.desktop"
report="$(lintian --fail-on error --display-info "$deb")" || { echo "$report"; exit 1; }
if grep ': hardening-' <<<"$report"; then
  echo "lintian finds programs of the package built without hardening" >&2
  exit 1
fi

$sudo dpkg -i "$deb" >/dev/null
installed=yes
[ -f /usr/share/applications/org.brindle.Brindle.desktop ]
[ "$(command -v brindle)" = /usr/bin/brindle ]
# Built hardened (cmake/Hardening.cmake). Debian 12's C start files carry no
# control flow protection note, so the linker marks no program with it; the
# page rasteriser makes no call _FORTIFY_SOURCE could check (the bound of its
# one read() is known), so nothing there shows it fortified.
hardening-check --quiet --nocfprotection /usr/bin/brindle /usr/bin/brindle-cli /usr/libexec/brindle/brindle-cli-stamp \
  /usr/libexec/brindle/brindle-stamper
hardening-check --quiet --nocfprotection --nofortify /usr/libexec/brindle/brindle-page-raster
# The programs that stamp start on Qt Core and qpdf; the drawing is the
# module they load when a stamp must be drawn.
for program in /usr/libexec/brindle/brindle-cli-stamp /usr/libexec/brindle/brindle-stamper; do
  if ldd "$program" | grep -q libQt6Gui; then
    echo "$program links Qt Gui" >&2
    exit 1
  fi
done
dpkg -L brindle | grep "/brindle/libbrindle-drawing.so$" >/dev/null
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DOCUMENTS_DIR="$scratch/home/Documents"
export XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_DOCUMENTS_DIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
# The window program runs until it is ended: still running after two seconds
# is what timeout's 124 says.
status=0
timeout 2 /usr/bin/brindle >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "brindle ended with $status at start" >&2; exit 1; }

/usr/bin/brindle --version >/dev/null
/usr/bin/brindle-cli stamp --help >/dev/null
template="$(/usr/bin/brindle-cli templates | head -1)"
sample=../shared/samples/pdf/qpdf-link-annots.pdf
if [ ! -f "$sample" ]; then
  printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\ntrailer<</Size 4/Root 1 0 R>>\n%%%%EOF\n' >"$scratch/raw.pdf"
  qpdf "$scratch/raw.pdf" "$scratch/sample.pdf" 2>/dev/null || [ $? -eq 3 ]
  sample="$scratch/sample.pdf"
fi
# brindle-cli reads each copy back and reports it stamped only when the
# watermark is on its pages.
/usr/bin/brindle-cli stamp --template "$template" --output-folder "$scratch/out" "$sample" >/dev/null
qpdf --check "$scratch/out/$(basename "$sample" .pdf)_new.pdf" >/dev/null
# Two files go to stamping processes, which place the stamp the job drew.
cp "$sample" "$scratch/second.pdf"
/usr/bin/brindle-cli stamp --template "$template" --output-folder "$scratch/two" "$sample" "$scratch/second.pdf" >/dev/null
qpdf --check "$scratch/two/second_new.pdf" >/dev/null
echo "package checked: $deb"
