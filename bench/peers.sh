#!/usr/bin/env bash
# brindle-cli's speed jobs against their peers on this machine, in one run:
# medians of paired runs (brindle, then the peer, in turn), the ratio
# brindle/peer of each and, where the job has one, its bound:
#
#  1. 200 files of 10 text pages with one worker (-j 1) against a one-process
#     PyMuPDF script (python3-fitz, installed here with apt-get when missing),
#     without and with an fdatasync per output; with one worker per core
#     against that script in one process per core; against a shell loop of
#     `qpdf --overlay`;
#  2. a one-page file against `qpdf --overlay`;
#  3. the heavy 720-page file of make-bench-pdf.py (text, rules and an image
#     on every page) against `qpdf --overlay`: time and peak memory;
#  4. a light 720-page file against `qpdf --overlay` and against the floor, a
#     plain `qpdf` copy;
#  5. `brindle-cli --help` (start-up alone) against `qpdf --version`;
#  6. the peak memory of 30,000 light pages, and of the 200-file job with 16
#     workers; the bytes each side adds to a file of the 200.
#
# Ends with status 1 when a ratio or figure is beyond its bound.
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
python3 "$here/make-bench-pdf.py" light "$work/one.pdf" --pages 1
python3 "$here/make-bench-pdf.py" light "$work/long.pdf" --pages 720
python3 "$here/make-bench-pdf.py" source "$work/heavy.pdf" --pages 720
python3 "$here/make-bench-pdf.py" light "$work/huge.pdf" --pages 30000

now() { date +%s%N; }
source "$here/stats.sh"
seconds() { awk -v n="$1" 'BEGIN { printf "%.3f", n / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
fresh() { rm -rf "$1"; mkdir -p "$1"; }
# Peak memory (maximum resident set, KB) of a command line of the jobs below,
# run by a shell of its own.
export work cli record
export -f fresh
peak() { /usr/bin/time -f '%M' -o "$work/peak" bash -c "$1" >/dev/null 2>&1 || true; tail -n 1 "$work/peak"; }

# "within" or "BEYOND" for a value against its upper bound; it runs in a
# command substitution, so a bound passed is counted in a file.
: >"$work/beyond"
verdict() {
    if awk -v v="$1" -v b="$2" 'BEGIN { exit !(v <= b) }'; then
        printf 'within %s' "$2"
    else
        echo "$2" >>"$work/beyond"
        printf 'BEYOND %s' "$2"
    fi
}

# One job: a command for each side, run in turn after a warm-up of both;
# prints both medians, their ratio and, given a bound, the verdict.
paired() {
    local name=$1 count=$2 brindle=$3 peer=$4 peer_name=$5 bound=${6:-}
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
    local mb mp r
    mb=$(median "${b[@]}")
    mp=$(median "${p[@]}")
    r=$(ratio "$mb" "$mp")
    printf '%-40s brindle %7s s   %-28s %7s s   ratio %s' "$name" "$(seconds "$mb")" "$peer_name" \
        "$(seconds "$mp")" "$r"
    [[ -z $bound ]] || printf '   %s' "$(verdict "$r" "$bound")"
    echo
}

cores=$(nproc)
per_core=$(((200 + cores - 1) / cores))
batch_one='fresh "$work/out-b"; "$cli" stamp -j 1 --record "$record" --output-folder "$work/out-b" "$work"/batch/*.pdf'
batch_all='fresh "$work/out-b"; "$cli" stamp --record "$record" --output-folder "$work/out-b" "$work"/batch/*.pdf'
pymupdf_one='fresh "$work/out-p"; "$pymupdf" "$here/pymupdf-stamp.py" "$work/stamp.pdf" "$work/out-p" 30 "$work"/batch/*.pdf'
pymupdf_synced='fresh "$work/out-s"; "$pymupdf" "$here/pymupdf-stamp.py" --sync "$work/stamp.pdf" "$work/out-s" 30 "$work"/batch/*.pdf'
pymupdf_all='fresh "$work/out-p"; printf "%s\0" "$work"/batch/*.pdf | xargs -0 -n "$per_core" -P "$cores" "$pymupdf" "$here/pymupdf-stamp.py" "$work/stamp.pdf" "$work/out-p" 30'
# qpdf exits 3 when it only warned; the output is written all the same.
overlay() { echo "qpdf \"\$work/$1\" --overlay \"\$work/stamp.pdf\" --repeat=1 -- \"\$work/$2\" || [[ \$? == 3 ]]"; }
brindle() { echo "fresh \"\$work/$2\"; \"\$cli\" stamp --record \"\$record\" --output-folder \"\$work/$2\" \"\$work/$1\""; }
qpdf_loop='fresh "$work/out-q"; for f in "$work"/batch/*.pdf; do qpdf "$f" --overlay "$work/stamp.pdf" --repeat=1 -- "$work/out-q/${f##*/}" || [[ $? == 3 ]]; done'

echo "machine: $cores cores; $(qpdf --version | head -n 1); brindle-cli stamp runs one worker per core"
echo "runs: $runs paired runs of each stamping job after a warm-up, $startups of the start-up; medians"
echo
if [[ -n $pymupdf ]]; then
    paired "1. 200 files x 10 pages, -j 1" "$runs" "$batch_one" "$pymupdf_one" "PyMuPDF (one process)" 0.7
    paired "   the same" "$runs" "$batch_one" "$pymupdf_synced" "PyMuPDF, fdatasync each"
    paired "   one worker per core" "$runs" "$batch_all" "$pymupdf_all" "PyMuPDF ($cores processes)" 0.5
else
    echo "1. 200 files x 10 pages                 skipped: PyMuPDF (python3-fitz) is not installed"
    echo PyMuPDF >>"$work/beyond"
fi
paired "   one worker per core" "$runs" "$batch_all" "$qpdf_loop" "qpdf --overlay loop"
paired "2. one-page file" "$startups" "$(brindle one.pdf out-1)" "$(overlay one.pdf one-qpdf.pdf)" "qpdf --overlay" 2
paired "3. heavy 720-page file" "$runs" "$(brindle heavy.pdf out-h)" "$(overlay heavy.pdf heavy-qpdf.pdf)" "qpdf --overlay" 0.7
heavy_brindle=$(peak "$(brindle heavy.pdf out-h)")
heavy_qpdf=$(peak "$(overlay heavy.pdf heavy-qpdf.pdf)")
heavy_ratio=$(ratio "$heavy_brindle" "$heavy_qpdf")
printf '%-40s brindle %7s KB  %-28s %7s KB  ratio %s   %s\n' "   peak memory" "$heavy_brindle" "qpdf --overlay" \
    "$heavy_qpdf" "$heavy_ratio" "$(verdict "$heavy_ratio" 2)"
paired "4. light 720-page file" "$runs" "$(brindle long.pdf out-l)" "$(overlay long.pdf long-qpdf.pdf)" "qpdf --overlay" 0.35
paired "   against the copy floor" "$runs" "$(brindle long.pdf out-l)" 'qpdf "$work/long.pdf" "$work/long-copy.pdf"' "qpdf copy"
paired "5. start-up: brindle-cli --help" "$startups" '"$cli" --help' 'qpdf --version' "qpdf --version"
echo
huge=$(peak "$(brindle huge.pdf out-x)")
printf '6. peak memory of 30,000 light pages: %d KB   %s\n' "$huge" "$(verdict "$((huge / 1024))" 250) MB"
fresh "$work/out-m"
echo "   peak memory of the 200-file job with 16 workers: $(peak '"$cli" stamp -j 16 --record "$record" --output-folder "$work/out-m" "$work"/batch/*.pdf') KB"
printf '   output bytes: 200-file job %d (qpdf loop %d); light 720 pages %d (qpdf --overlay %d)\n' \
    "$(cat "$work"/out-b/*.pdf | wc -c)" "$(cat "$work"/out-q/*.pdf | wc -c)" \
    "$(stat -c %s "$work"/out-l/*.pdf)" "$(stat -c %s "$work/long-qpdf.pdf")"
source_bytes=$(stat -c %s "$work/ten.pdf")
if [[ -n $pymupdf ]]; then
    added=$(($(stat -c %s "$work/out-b/f001_new.pdf") - source_bytes))
    added_pymupdf=$(($(stat -c %s "$work/out-p/f001.pdf") - source_bytes))
    printf '   bytes added to a 10-page file of %d: brindle %d, PyMuPDF %d, qpdf --overlay %d   %s\n' \
        "$source_bytes" "$added" "$added_pymupdf" \
        "$(($(stat -c %s "$work/out-q/f001.pdf") - source_bytes))" "$(verdict "$added" "$added_pymupdf")"
fi
echo
beyond=$(wc -l <"$work/beyond")
if ((beyond)); then
    echo "$beyond beyond its bound (or not measured)"
    exit 1
fi
echo "every bound held"
