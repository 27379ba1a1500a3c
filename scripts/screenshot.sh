#!/usr/bin/env bash
# Pictures Brindle's windows under a virtual display: starts build/bin/brindle
# under Xvfb with a fresh library and three listed files and writes PNGs of
# the main window idle (each template pictured in the list), the tips window,
# the name window, the editor's tabs, a picture it refuses, a typed picture
# path that names no picture and a change it could not save, the main window
# during a job and after it, the result preview of the first file ("File 1 of
# 3"), the Preferences window, also with an emptied suffix, and the File and
# Help menus into DIR. Fails when a picture is missing or blank. The update
# check at launch asks a web server of the script's own on 127.0.0.1.
# BRINDLE_SCREENSHOT_PALETTE=dark pictures the windows in Fusion with a dark
# palette; QT_SCALE_FACTOR=2 at twice the pixels.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
cd "$(dirname "$0")/.."
out="$(mkdir -p "$1" && cd "$1" && pwd)"
brindle="$PWD/build/bin/brindle"
[ -x "$brindle" ] || { echo "build Brindle first (scripts/build.sh)" >&2; exit 1; }

scratch="$(mktemp -d)"
server=""
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DOCUMENTS_DIR="$scratch/home/Documents"
export XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DOCUMENTS_DIR" "$scratch/files" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS

# Three small one-page documents; qpdf writes their cross-reference tables.
files=()
for name in "Annual report" invoice-2026 letter; do
  printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Contents 4 0 R/Resources<<>>>>endobj\n4 0 obj<</Length 44>>stream\n0.2 0.4 0.8 rg 72 600 451 170 re f 1 0 0 rg\nendstream endobj\ntrailer<</Size 5/Root 1 0 R>>\n%%%%EOF\n' >"$scratch/raw.pdf"
  qpdf "$scratch/raw.pdf" "$scratch/files/$name.pdf" 2>/dev/null || [ $? -eq 3 ]
  files+=("$scratch/files/$name.pdf")
done

# The version document, published as the running version: the launch check
# fills the Preferences window and shows no alert.
mkdir -p "$scratch/site"
version="$(sed -n 's/^project(Brindle VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
printf '<?xml version="1.0"?>\n<data>\n  <availableVersion>%s</availableVersion>\n</data>\n' "$version" \
  >"$scratch/site/version_pdf.xml"
python3 - "$scratch" <<'PY' &
import http.server, os, socketserver, sys
root = sys.argv[1]
class Quiet(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root + '/site', **kwargs)
    def log_message(self, *args):
        pass
with socketserver.TCPServer(('127.0.0.1', 0), Quiet) as httpd:
    with open(root + '/port.tmp', 'w') as port:
        port.write(str(httpd.server_address[1]))
    os.rename(root + '/port.tmp', root + '/port')
    httpd.serve_forever()
PY
server=$!
for _ in $(seq 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
mkdir -p "$XDG_CONFIG_HOME/Brindle"
printf '[General]\nversion%%20xml%%20file%%20url=http://127.0.0.1:%s/version_pdf.xml\n' "$(cat "$scratch/port")" \
  >"$XDG_CONFIG_HOME/Brindle/Brindle.conf"

rm -f "$out"/*.png
BRINDLE_SCREENSHOT_DIR="$out" timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" "$brindle" "${files[@]}"

status=0
for picture in main-window-idle tips-window name-window editor-text editor-shadow-outline editor-picture editor-layer \
  editor-refused-picture editor-unreadable-picture editor-unsaved main-window-processing main-window-after-job result-preview preferences-window \
  preferences-empty-suffix main-window-file-menu main-window-help-menu; do
  file="$out/$picture.png"
  if [ ! -s "$file" ]; then
    echo "missing: $file" >&2
    status=1
  elif python3 - "$file" <<'PY'
import sys, zlib, struct
# Blank when the decoded picture data holds hardly any distinct bytes (one
# colour and the row filters); the whole picture, since at scale 2 the first
# rows are all menu bar.
data = open(sys.argv[1], 'rb').read()
chunks, pos = b'', 8
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    if kind == b'IDAT':
        chunks += data[pos + 8:pos + 8 + length]
    pos += 12 + length
pixels = zlib.decompress(chunks)
sys.exit(0 if len(set(pixels)) <= 12 else 1)
PY
  then
    echo "blank: $file" >&2
    status=1
  fi
done
exit $status
