#!/usr/bin/env bash
# The four speed jobs of brindle-cli against their peers on this machine, in
# one run: medians of paired runs (brindle, then the peer, in turn) and the
# ratio brindle/peer of each.
#
#  1. 200 files of 10 text pages in one job against a one-process PyMuPDF
#     script (python3-fitz, installed here with apt-get when missing), with
#     one worker per core and with one worker (-j 1);
#  2. the same job against a shell loop of `qpdf --overlay`;
#  3. one 720-page file, text stamp turned by 30, against `qpdf --overlay`
#     (and the floor: a plain `qpdf` copy of the same file);
#  4. `brindle-cli --help` (start-up alone) against `qpdf --version`.
#
# Then the peak memory (maximum resident set) of the 200-file job with 16
# workers, and the bytes each side adds to a file of the 200.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli="$here/../build/bin/brindle-cli"
runs=5
startups=31
keep=""

usage() {
    cat <<EOF
usage: $(basename "$0") [options]
  --cli PATH      brindle-cli to time (default: build/bin/brindle-cli of this checkout)
  --runs N        paired runs of each stamping job, after one untimed warm-up (default: $runs)
  --startups N    paired runs of the start-up job (default: $startups)
  --keep DIR      write inputs and outputs into DIR and leave them there
EOF
}

while (($#)); do
    case $1 in
        --cli) cli=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --startups) startups=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]*$ && $startups =~ ^[1-9][0-9]*$ ]] || { usage >&2; exit 2; }
command -v qpdf >/dev/null || { echo "qpdf is not installed" >&2; exit 1; }
[[ -x $cli ]] || { echo "no brindle-cli at $cli" >&2; exit 1; }
recorder="$(dirname "$cli")/brindle-bench-record"
[[ -x $recorder ]] || { echo "no brindle-bench-record beside $cli (ninja brindle-bench-record)" >&2; exit 1; }

if [[ -n $keep ]]; then
    mkdir -p "$keep"
    work=$(cd "$keep" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

# The peer of job 1 is Debian's PyMuPDF; the system's python3 has it.
pymupdf=""
if /usr/bin/python3 -c 'import fitz' 2>/dev/null; then
    pymupdf=/usr/bin/python3
elif [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null \
    && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-fitz >/dev/null 2>&1 \
    && /usr/bin/python3 -c 'import fitz' 2>/dev/null; then
    pymupdf=/usr/bin/python3
fi

# The inputs: the benchmark template (Demo 1: text with a shadow, turned by
# 30) and its very stamp document, so every peer draws what brindle draws.
record=$("$recorder" "$work" "$work/stamp.pdf")
mkdir -p "$work/batch"
python3 "$here/make-bench-pdf.py" light "$work/ten.pdf" --pages 10
for ((i = 1; i <= 200; i++)); do
    cp "$work/ten.pdf" "$(printf '%s/batch/f%03d.pdf' "$work" "$i")"
done
python3 "$here/make-bench-pdf.py" light "$work/long.pdf" --pages 720

now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk -v n="$1" 'BEGIN { printf "%.3f", n / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
fresh() { rm -rf "$1"; mkdir -p "$1"; }

# One job: a command for each side, run in turn after a warm-up of both;
# prints both medians and their ratio.
paired() {
    local name=$1 count=$2 brindle=$3 peer=$4 peer_name=$5
    local b=() p=() start i
    eval "$brindle" >/dev/null 2>&1 || true
    eval "$peer" >/dev/null 2>&1 || true
    for ((i = 0; i < count; i++)); do
        start=$(now)
        eval "$brindle" >/dev/null 2>"$work/brindle.err" || { cat "$work/brindle.err" >&2; exit 1; }
        b+=($(($(now) - start)))
        start=$(now)
        eval "$peer" >/dev/null 2>&1 || true
        p+=($(($(now) - start)))
    done
    local mb mp
    mb=$(median "${b[@]}")
    mp=$(median "${p[@]}")
    printf '%-42s brindle %7s s   %-22s %7s s   ratio %s\n' "$name" "$(seconds "$mb")" "$peer_name" \
        "$(seconds "$mp")" "$(ratio "$mb" "$mp")"
}

stamp_batch='fresh "$work/out-b"; "$cli" stamp --record "$record" --output-folder "$work/out-b" "$work"/batch/*.pdf'
stamp_batch_one='fresh "$work/out-b"; "$cli" stamp -j 1 --record "$record" --output-folder "$work/out-b" "$work"/batch/*.pdf'
pymupdf_batch='fresh "$work/out-p"; "$pymupdf" "$here/pymupdf-stamp.py" "$work/stamp.pdf" "$work/out-p" 30 "$work"/batch/*.pdf'
# qpdf exits 3 when it only warned; the output is written all the same.
qpdf_loop='fresh "$work/out-q"; for f in "$work"/batch/*.pdf; do qpdf "$f" --overlay "$work/stamp.pdf" --repeat=1 -- "$work/out-q/${f##*/}" || [[ $? == 3 ]]; done'
stamp_long='fresh "$work/out-l"; "$cli" stamp --record "$record" --output-folder "$work/out-l" "$work/long.pdf"'
qpdf_long='qpdf "$work/long.pdf" --overlay "$work/stamp.pdf" --repeat=1 -- "$work/long-qpdf.pdf" || [[ $? == 3 ]]'
copy_long='qpdf "$work/long.pdf" "$work/long-copy.pdf"'

echo "machine: $(nproc) cores; $(qpdf --version | head -n 1); brindle-cli stamp runs one worker per core"
echo "runs: $runs paired runs of each stamping job after a warm-up, $startups of the start-up; medians"
echo
if [[ -n $pymupdf ]]; then
    paired "1. 200 files x 10 text pages" "$runs" "$stamp_batch" "$pymupdf_batch" "PyMuPDF (one process)"
    paired "   the same job, one worker (-j 1)" "$runs" "$stamp_batch_one" "$pymupdf_batch" "PyMuPDF (one process)"
else
    echo "1. 200 files x 10 text pages               skipped: PyMuPDF (python3-fitz) is not installed"
fi
paired "2. 200 files x 10 text pages" "$runs" "$stamp_batch" "$qpdf_loop" "qpdf --overlay loop"
paired "3. one 720-page file, stamp turned by 30" "$runs" "$stamp_long" "$qpdf_long" "qpdf --overlay"
paired "   the same file, against the copy floor" "$runs" "$stamp_long" "$copy_long" "qpdf copy"
paired "4. start-up: brindle-cli --help" "$startups" '"$cli" --help' 'qpdf --version' "qpdf --version"
echo
fresh "$work/out-m"
peak=$({ /usr/bin/time -f '%M' "$cli" stamp -j 16 --record "$record" --output-folder "$work/out-m" "$work"/batch/*.pdf >/dev/null; } 2>&1 | tail -n 1)
echo "peak memory of the 200-file job with 16 workers: $peak KB (maximum resident set)"
printf 'output bytes: 200-file job %d (qpdf loop %d); 720-page file %d (qpdf --overlay %d)\n' \
    "$(cat "$work"/out-b/*.pdf | wc -c)" "$(cat "$work"/out-q/*.pdf | wc -c)" \
    "$(stat -c %s "$work"/out-l/*.pdf)" "$(stat -c %s "$work/long-qpdf.pdf")"
source_bytes=$(stat -c %s "$work/ten.pdf")
if [[ -n $pymupdf ]]; then
    printf 'bytes added to a 10-page file of %d: brindle %d, PyMuPDF %d, qpdf --overlay %d\n' "$source_bytes" \
        "$(($(stat -c %s "$work/out-b/f001_new.pdf") - source_bytes))" \
        "$(($(stat -c %s "$work/out-p/f001.pdf") - source_bytes))" "$(($(stat -c %s "$work/out-q/f001.pdf") - source_bytes))"
fi
