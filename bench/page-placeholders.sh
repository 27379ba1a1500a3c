#!/usr/bin/env bash
# Times `brindle-cli stamp` of a template whose text names the page,
# "{PAGE} of {PAGES}", against the same template with a plain text of the
# same length, on the same many-page file, in one run: median times and their
# ratio, which is to stay within 2. The runs alternate, so a machine that gets
# busier meanwhile weighs on both sides alike.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli="$here/../build/bin/brindle-cli"
source=""
pages=700
runs=5
keep=""

usage() {
    cat <<EOF2
usage: $(basename "$0") [options]
  --cli PATH      brindle-cli to time (default: build/bin/brindle-cli of this checkout)
  --source FILE   PDF to stamp (default: a generated file of --pages pages)
  --pages N       pages of the generated file (default: $pages)
  --runs N        timed runs of each side, after one untimed warm-up (default: $runs)
  --keep DIR      write inputs and outputs into DIR and leave them there
EOF2
}

while (($#)); do
    case $1 in
        --cli) cli=$2; shift 2 ;;
        --source) source=$2; shift 2 ;;
        --pages) pages=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
[[ $pages =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]] || { usage >&2; exit 2; }
[[ -x $cli ]] || { echo "no executable at $cli" >&2; exit 1; }
records="$(dirname "$cli")/brindle-bench-record"
[[ -x $records ]] || { echo "no brindle-bench-record beside $cli" >&2; exit 1; }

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
count=$(qpdf --show-npages "$source")

# "Demo 1" (shadow, turned by 30 degrees) with either text; the plain one is
# the text the last page shows.
placeholders=$("$records" --name Placeholders --text "{PAGE} of {PAGES}" "$work")
plain=$("$records" --name Plain --text "$count of $count" "$work")

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
source "$here/stats.sh"

# One stamping into a fresh folder; prints its time in seconds.
run() {
    local out="$work/out-$1"
    rm -rf "$out"
    mkdir -p "$out"
    local start
    start=$(now)
    if ! "$cli" stamp --record "$2" --output-folder "$out" "$source" >"$work/$1.out" 2>"$work/$1.err"; then
        echo "brindle-cli stamp failed:" >&2
        cat "$work/$1.out" "$work/$1.err" >&2
        exit 1
    fi
    minus "$(now)" "$start"
}

echo "source: $source ($count pages, $(stat -c %s "$source") bytes)"
echo "runs:   $runs each, alternating, after one warm-up"
echo

run plain "$plain" >/dev/null
run placeholders "$placeholders" >/dev/null
plain_times=()
placeholder_times=()
for ((i = 0; i < runs; i++)); do
    plain_times+=("$(run plain "$plain")")
    placeholder_times+=("$(run placeholders "$placeholders")")
done
plain_median=$(median "${plain_times[@]}")
placeholder_median=$(median "${placeholder_times[@]}")
printf '"%s of %s"        median %.3f s  (runs: %s)\n' "$count" "$count" "$plain_median" \
    "$(printf '%.3f ' "${plain_times[@]}")"
printf '"{PAGE} of {PAGES}"  median %.3f s  (runs: %s)\n' "$placeholder_median" \
    "$(printf '%.3f ' "${placeholder_times[@]}")"
printf 'outputs: %d and %d bytes\n' "$(stat -c %s "$work"/out-plain/*.pdf)" \
    "$(stat -c %s "$work"/out-placeholders/*.pdf)"
echo
r=$(ratio "$placeholder_median" "$plain_median")
printf 'ratio placeholders/plain: %.3f (target: at most 2)\n' "$r"
awk -v r="$r" 'BEGIN { exit !(r <= 2) }'
