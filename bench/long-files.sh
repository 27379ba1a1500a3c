#!/usr/bin/env bash
# Long files, side by side in one run: the heavy 720-page file of
# make-bench-pdf.py source and the light 720-page file, each stamped by
# `brindle-cli stamp` and overlaid by `qpdf --overlay`, in turn; the medians
# of time and peak memory (maximum resident set, /usr/bin/time %M) of each
# side and their ratios brindle/qpdf. Then the peak memory of stamping
# 30,000 light pages. Run it pinned (taskset -c CORES) to compare runs.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli="$here/../build/bin/brindle-cli"
runs=5

usage() {
    cat <<EOF
usage: $(basename "$0") [--cli PATH] [--runs N]
  --cli PATH   brindle-cli to measure (default: build/bin/brindle-cli of this checkout)
  --runs N     paired runs of each file, after one untimed warm-up (default: $runs)
EOF
}

while (($#)); do
    case $1 in
        --cli) cli=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { usage >&2; exit 2; }
command -v qpdf >/dev/null || { echo "qpdf is not installed" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is not installed" >&2; exit 1; }
recorder="$(dirname "$cli")/brindle-bench-record"
[[ -x $recorder ]] || { echo "no brindle-bench-record beside $cli" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
record=$("$recorder" "$work" "$work/stamp.pdf" | tail -n 1)
python3 "$here/make-bench-pdf.py" source "$work/heavy.pdf" --pages 720
python3 "$here/make-bench-pdf.py" light "$work/light.pdf" --pages 720
python3 "$here/make-bench-pdf.py" light "$work/long.pdf" --pages 30000
mkdir -p "$work/out"

# "seconds kilobytes" of one run of the command.
measure() {
    rm -f "$work"/out/*
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1
    cat "$work/time"
}
source "$here/stats.sh"

compare() {
    local file=$1 brindle=() qpdf=()
    measure "$cli" stamp --record "$record" --output-folder "$work/out" "$work/$file" >/dev/null
    for ((run = 0; run < runs; ++run)); do
        brindle+=("$(measure "$cli" stamp --record "$record" --output-folder "$work/out" "$work/$file")")
        qpdf+=("$(measure qpdf "$work/$file" --overlay "$work/stamp.pdf" --repeat=1 -- "$work/out/q.pdf")")
    done
    local bt bm qt qm
    bt=$(printf '%s\n' "${brindle[@]}" | cut -d' ' -f1 | median)
    bm=$(printf '%s\n' "${brindle[@]}" | cut -d' ' -f2 | median)
    qt=$(printf '%s\n' "${qpdf[@]}" | cut -d' ' -f1 | median)
    qm=$(printf '%s\n' "${qpdf[@]}" | cut -d' ' -f2 | median)
    awk -v f="$file" -v bt="$bt" -v bm="$bm" -v qt="$qt" -v qm="$qm" 'BEGIN {
        printf "%-10s brindle %.2f s %6.1f MB   qpdf --overlay %.2f s %6.1f MB   time %.2f  memory %.2f\n",
               f, bt, bm / 1024, qt, qm / 1024, bt / qt, bm / qm }'
}

compare heavy.pdf
compare light.pdf
long=$(measure "$cli" stamp --record "$record" --output-folder "$work/out" "$work/long.pdf")
awk -v r="$long" 'BEGIN { split(r, v, " "); printf "30,000 light pages: %.2f s, peak memory %.1f MB\n", v[1], v[2] / 1024 }'
