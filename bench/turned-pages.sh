#!/usr/bin/env bash
# Times `brindle-cli stamp` on a long file whose every page is turned (20,000
# light pages with /Rotate 90 by default) and, as the reference, on the same
# file upright, and prints the median times and the output sizes. Turned
# pages are stood upright while they are stamped; what that adds to each page
# shows here as the difference between the two outputs.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli="$here/../build/bin/brindle-cli"
record=""
pages=20000
rotate=90
runs=3
keep=""

usage() {
    cat <<EOF
usage: $(basename "$0") [options]
  --cli PATH      brindle-cli to time (default: build/bin/brindle-cli of this checkout)
  --record FILE   template record for brindle-cli stamp (default: the text
                  template written by brindle-bench-record beside the CLI)
  --pages N       pages of the generated files (default: $pages)
  --rotate DEG    the turn of every page: 90, 180 or 270 (default: $rotate)
  --runs N        timed runs of each file, after one untimed warm-up (default: $runs)
  --keep DIR      write inputs and outputs into DIR and leave them there
EOF
}

while (($#)); do
    case $1 in
        --cli) cli=$2; shift 2 ;;
        --record) record=$2; shift 2 ;;
        --pages) pages=$2; shift 2 ;;
        --rotate) rotate=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
[[ $pages =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ && $rotate =~ ^(90|180|270)$ ]] || { usage >&2; exit 2; }
[[ -x $cli ]] || { echo "no executable at $cli" >&2; exit 1; }

if [[ -n $keep ]]; then
    mkdir -p "$keep"
    work=$(cd "$keep" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

if [[ -z $record ]] && ! record=$("$(dirname "$cli")/brindle-bench-record" "$work" 2>/dev/null); then
    echo "no --record given and no brindle-bench-record beside $cli" >&2
    exit 1
fi

turned="$work/turned-$rotate-$pages.pdf"
upright="$work/upright-$pages.pdf"
python3 "$here/make-bench-pdf.py" light "$turned" --pages "$pages" --rotate "$rotate"
python3 "$here/make-bench-pdf.py" light "$upright" --pages "$pages"

now() { date +%s.%N; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { print a - b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
source "$here/stats.sh"
bytes() { stat -c %s "$1"; }

# Stamps $1 into a fresh folder; sets output to the file the CLI reports.
stamp() {
    local folder="$work/out-$(basename "$1" .pdf)"
    rm -rf "$folder"
    mkdir -p "$folder"
    if ! "$cli" stamp --record "$record" --output-folder "$folder" "$1" >"$work/cli.out" 2>"$work/cli.err"; then
        echo "brindle-cli stamp failed on $1:" >&2
        cat "$work/cli.out" "$work/cli.err" >&2
        exit 1
    fi
    output=$(sed -n 's/^ok .* -> //p' "$work/cli.out" | tail -n 1)
    [[ -n $output ]] || output=$(find "$folder" -name '*.pdf' -print -quit)
}

# Prints the median time and the output size of stamping $2, labelled $1;
# leaves the output's size in size.
measure() {
    local times=()
    stamp "$2"
    for ((i = 0; i < runs; i++)); do
        local start
        start=$(now)
        stamp "$2"
        times+=("$(minus "$(now)" "$start")")
    done
    size=$(bytes "$output")
    printf '%-9s source %d bytes -> output %d bytes (%.3f of the source), median %.3f s  (runs: %s)\n' \
        "$1" "$(bytes "$2")" "$size" "$(ratio "$size" "$(bytes "$2")")" "$(median "${times[@]}")" \
        "$(printf '%.3f ' "${times[@]}")"
}

echo "pages:  $pages, turned by $rotate; $runs runs each after one warm-up"
echo "cli:    $cli"
echo
measure "upright" "$upright"
upright_size=$size
measure "turned" "$turned"
printf '\nturned output / upright output: %.3f (%d bytes more, %.1f a page)\n' \
    "$(ratio "$size" "$upright_size")" "$((size - upright_size))" \
    "$(awk -v a="$size" -v b="$upright_size" -v n="$pages" 'BEGIN { print (a - b) / n }')"
