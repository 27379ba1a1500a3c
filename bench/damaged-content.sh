#!/usr/bin/env bash
# Peak memory and time of `brindle-cli stamp` on damaged content that
# inflates far beyond its bytes: a source of about 1 MB whose page content
# inflates to 1 GiB and ends inside a string (such content is drawn on its
# own, which decodes it), stamped alone, then 15 copies of it at -j 15, and
# the same content closed (undamaged) alone for comparison, and a heavy
# 720-page file at -j 15, which the bound must not refuse. Peak memory is
# the largest sum of the resident memory of brindle-cli and every process
# it started, sampled every 50 ms; the largest single process is from
# /usr/bin/time where it is installed.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli="$here/../build/bin/brindle-cli"
inflated=$((1 << 30))
copies=15
keep=""

usage() {
    cat <<EOF
usage: $(basename "$0") [options]
  --cli PATH        brindle-cli to run (default: build/bin/brindle-cli of this checkout)
  --inflated BYTES  what the page content inflates to (default: $inflated)
  --copies N        copies stamped at once, with -j N (default: $copies)
  --keep DIR        write inputs and outputs into DIR and leave them there
EOF
}

while (($#)); do
    case $1 in
        --cli) cli=$2; shift 2 ;;
        --inflated) inflated=$2; shift 2 ;;
        --copies) copies=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done
[[ $inflated =~ ^[1-9][0-9]*$ && $copies =~ ^[1-9][0-9]*$ ]] || { usage >&2; exit 2; }
[[ -x $cli ]] || { echo "no executable at $cli" >&2; exit 1; }

if [[ -n $keep ]]; then
    mkdir -p "$keep"
    work=$(cd "$keep" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

record=$("$(dirname "$cli")/brindle-bench-record" "$work" 2>/dev/null) || {
    echo "no brindle-bench-record beside $cli" >&2
    exit 1
}
python3 "$here/make-bench-pdf.py" bomb "$work/damaged.pdf" --inflated "$inflated"
python3 "$here/make-bench-pdf.py" bomb "$work/closed.pdf" --inflated "$inflated" --closed
python3 "$here/make-bench-pdf.py" source "$work/heavy.pdf" --pages 720
mkdir -p "$work/copies"
for ((i = 1; i <= copies; i++)); do
    cp "$work/damaged.pdf" "$work/copies/damaged-$i.pdf"
done

# The resident kilobytes of the process root and all below it.
tree_rss() {
    ps -e -o pid=,ppid=,rss= | awk -v root="$1" '
        { parent[$1] = $2; rss[$1] = $3 }
        END {
            for (pid in parent) {
                for (p = pid; p != "" && p != 0 && p != root; p = parent[p]) {}
                if (p == root) total += rss[pid]
            }
            print total + 0
        }'
}

timer=()
[[ -x /usr/bin/time ]] && timer=(/usr/bin/time -f "%M" -o "$work/time.out")

# Runs brindle-cli stamp with the arguments given, into a fresh folder, and
# prints the peak memory, the time and what became of the files.
run() {
    local label=$1
    shift
    rm -rf "$work/out"
    mkdir -p "$work/out"
    local start peak=0 rss status=0
    start=$(date +%s.%N)
    "${timer[@]}" "$cli" stamp --record "$record" --output-folder "$work/out" "$@" \
        >"$work/stamp.out" 2>"$work/stamp.err" &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        rss=$(tree_rss "$pid")
        ((rss > peak)) && peak=$rss
        sleep 0.05
    done
    wait "$pid" || status=$?
    local seconds
    seconds=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.2f", a - b }')
    local single=""
    [[ -s $work/time.out ]] && single=$(printf ', largest process %d MB' "$(($(tail -n 1 "$work/time.out") / 1024))")
    printf '%-34s peak %6d MB%s, %s s, exit %d\n' "$label" "$((peak / 1024))" "$single" "$seconds" "$status"
    sed -E 's/^(ok|failed) [^ :]*/\1/; s/ -> .*//' "$work/stamp.out" | sort | uniq -c | sed 's/^/    /'
}

echo "source: $(stat -c %s "$work/damaged.pdf") bytes, content inflating to $inflated bytes"
echo "machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%d MB", $2 / 1024 }' /proc/meminfo)"
echo
run "closed content, alone" "$work/closed.pdf"
run "damaged content, alone" "$work/damaged.pdf"
run "damaged content, $copies at -j $copies" -j "$copies" "$work"/copies/*.pdf
run "heavy 720 pages, at -j $copies" -j "$copies" "$work/heavy.pdf"
