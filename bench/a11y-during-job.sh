#!/bin/bash
# How long a screen reader waits for the window while a job runs: a job of
# many tiny PDF files with many workers, the window asked over AT-SPI in a
# loop (a11y-probe.py), under Xvfb in a D-Bus session and accessibility bus
# of its own, with a settings folder of its own.
#
#   bench/a11y-during-job.sh [--build DIR] [--files N] [--workers N] [--listener]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
files=10000
workers=15
listener=
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --listener) listener=--listener; shift ;;
    *) echo "usage: $0 [--build DIR] [--files N] [--workers N] [--listener]" >&2; exit 2 ;;
    esac
done
brindle="$(cd "$build" && pwd)/bin/brindle"
[ -x "$brindle" ] || { echo "no $brindle: build the brindle target first" >&2; exit 1; }
for tool in dbus-run-session xvfb-run /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (dbus, xvfb, at-spi2-core)" >&2; exit 1; }
done
# The system's Python, which has Debian's python3-pyatspi.
python=${PYTHON:-/usr/bin/python3}
"$python" -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is missing for $python" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/Brindle" "$work/home/Documents" "$work/pdf" "$work/out"

# One page, no content: the smallest file a job stamps.
python3 - "$work/pdf" "$files" > "$work/files.txt" <<'PY'
import sys
folder, count = sys.argv[1], int(sys.argv[2])
objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
           b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"]
pdf = bytearray(b"%PDF-1.4\n")
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(pdf))
    pdf += b"%d 0 obj\n%s\nendobj\n" % (number, body)
xref = len(pdf)
pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
pdf += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
for index in range(count):
    path = f"{folder}/f{index:05d}.pdf"
    with open(path, "wb") as out:
        out.write(pdf)
    print(path)
PY

# Copies into a folder of their own, no reveal, no tips, no network.
cat > "$work/home/.config/Brindle/Brindle.conf" <<CONF
[General]
radio%20output%20folder=0
output%20folder%20path=$work/out
batch%20workers=$workers
reveal%20after%20job=0
show%20tips%20when%20startup=0
check%20update%20on%20startup=0
CONF

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DOCUMENTS_DIR="$work/home/Documents"
export XDG_CACHE_HOME="$work/home/.cache" XDG_STATE_HOME="$work/home/.local/state"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
echo "$files files, $workers workers, $(nproc) cores"
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    sleep 1
    xvfb-run -a -s "-screen 0 1600x1000x24" "$3" "$0" --brindle "$1" --files "$2" $4
    status=$?
    kill "$launcher" 2>/dev/null
    exit $status
' "$here/a11y-probe.py" "$brindle" "$work/files.txt" "$python" "$listener"
echo "copies written: $(find "$work/out" -name "*.pdf" | wc -l)"
