#!/usr/bin/env bash
# Times `brindle-cli stamp` against `qpdf --overlay` of a stamp document on the
# same many-page file, in one run, and prints the median times, their ratio
# and both output sizes. qpdf is the anchor: it parses every page's content
# where brindle only wraps it.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli="$here/../build/bin/brindle-cli"
record=""
stamp=""
source=""
pages=700
runs=5
keep=""

usage() {
    cat <<EOF
usage: $(basename "$0") [options]
  --cli PATH      brindle-cli to time (default: build/bin/brindle-cli of this checkout)
  --record FILE   template record for brindle-cli stamp (default: the text
                  template written by brindle-bench-record beside the CLI)
  --stamp FILE    stamp PDF for qpdf --overlay (default: a generated text stamp)
  --source FILE   PDF to stamp (default: a generated file of --pages pages)
  --pages N       pages of the generated file (default: $pages)
  --runs N        timed runs of each side, after one untimed warm-up (default: $runs)
  --keep DIR      write inputs and outputs into DIR and leave them there
EOF
}

while (($#)); do
    case $1 in
        --cli) cli=$2; shift 2 ;;
        --record) record=$2; shift 2 ;;
        --stamp) stamp=$2; shift 2 ;;
        --source) source=$2; shift 2 ;;
        --pages) pages=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
[[ $pages =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]] || { usage >&2; exit 2; }
command -v qpdf >/dev/null || { echo "qpdf is not installed" >&2; exit 1; }

if [[ -n $keep ]]; then
    mkdir -p "$keep"
    work=$(cd "$keep" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

if [[ -z $source ]]; then
    source="$work/heavy-$pages.pdf"
    python3 "$here/make-bench-pdf.py" source "$source" --pages "$pages"
fi
if [[ -z $stamp ]]; then
    stamp="$work/stamp.pdf"
    # The very stamp brindle-cli draws for the benchmark template, when the
    # helper is built; a generated look-alike otherwise.
    if ! "$(dirname "$cli")/brindle-bench-record" "$work" "$stamp" >/dev/null 2>&1; then
        python3 "$here/make-bench-pdf.py" stamp "$stamp"
    fi
fi

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
source "$here/stats.sh"
page_count() { qpdf --show-npages "$1" 2>/dev/null || echo "unreadable"; }
bytes() { stat -c %s "$1"; }

# qpdf exits 3 when it only warned; the output is written all the same.
run_qpdf() {
    local status=0
    qpdf "$source" --overlay "$stamp" --repeat=1 -- "$1" 2>"$work/qpdf.err" || status=$?
    if ((status != 0 && status != 3)); then
        echo "qpdf --overlay failed ($status):" >&2
        cat "$work/qpdf.err" >&2
        exit 1
    fi
}

# A fresh folder each time, so an earlier output never changes the naming.
brindle_folder="$work/brindle-out"
fresh_brindle_folder() {
    rm -rf "$brindle_folder"
    mkdir -p "$brindle_folder"
}

# The output's name comes from brindle's naming rule; the CLI reports it.
run_brindle() {
    if ! "$cli" stamp --record "$record" --output-folder "$brindle_folder" "$source" >"$work/brindle.out" 2>"$work/brindle.err"; then
        echo "brindle-cli stamp failed:" >&2
        cat "$work/brindle.out" "$work/brindle.err" >&2
        exit 1
    fi
    brindle_output=$(sed -n 's/^ok .* -> //p' "$work/brindle.out" | tail -n 1)
    [[ -n $brindle_output ]] || brindle_output=$(find "$brindle_folder" -name '*.pdf' -print -quit)
}

brindle_skip=""
if [[ ! -x $cli ]]; then
    brindle_skip="no executable at $cli"
elif [[ $("$cli" stamp --help 2>&1 || true) == *"unknown command"* ]]; then
    brindle_skip="$cli has no stamp command yet"
elif [[ -z $record ]] && ! record=$("$(dirname "$cli")/brindle-bench-record" "$work" 2>/dev/null); then
    brindle_skip="no --record given and no brindle-bench-record beside $cli"
elif [[ ! -f $record ]]; then
    brindle_skip="no record at $record"
fi

echo "source: $source ($(page_count "$source") pages, $(bytes "$source") bytes)"
echo "stamp:  $stamp ($(bytes "$stamp") bytes)"
echo "runs:   $runs each, after one warm-up; $(qpdf --version | head -n 1)"
echo

qpdf_output="$work/qpdf-overlay.pdf"
run_qpdf "$qpdf_output"
qpdf_times=()
for ((i = 0; i < runs; i++)); do
    start=$(now)
    run_qpdf "$qpdf_output"
    qpdf_times+=("$(minus "$(now)" "$start")")
done
qpdf_median=$(median "${qpdf_times[@]}")
printf 'qpdf --overlay     median %.3f s  (runs: %s)\n' "$qpdf_median" "$(printf '%.3f ' "${qpdf_times[@]}")"
printf '                   output %d bytes, %s pages\n' "$(bytes "$qpdf_output")" "$(page_count "$qpdf_output")"

if [[ -n $brindle_skip ]]; then
    echo
    echo "brindle-cli stamp  skipped: $brindle_skip"
    exit 0
fi

fresh_brindle_folder
run_brindle
brindle_times=()
for ((i = 0; i < runs; i++)); do
    fresh_brindle_folder
    start=$(now)
    run_brindle
    brindle_times+=("$(minus "$(now)" "$start")")
done
brindle_median=$(median "${brindle_times[@]}")
printf 'brindle-cli stamp  median %.3f s  (runs: %s)\n' "$brindle_median" "$(printf '%.3f ' "${brindle_times[@]}")"
printf '                   output %d bytes, %s pages\n' "$(bytes "$brindle_output")" "$(page_count "$brindle_output")"
echo
printf 'ratio brindle/qpdf: time %.3f (median), output size %.3f\n' \
    "$(ratio "$brindle_median" "$qpdf_median")" \
    "$(ratio "$(bytes "$brindle_output")" "$(bytes "$qpdf_output")")"
