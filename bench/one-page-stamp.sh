#!/usr/bin/env bash
# The one-page job: `brindle-cli stamp` of a one-page file against
# `qpdf --overlay` of the same stamp, CPU time of `perf stat -r N`, measured in
# turn in one run: brindle with an empty stamp cache (cold), brindle with the
# stamp documents in the cache (warm), and qpdf. Pin it to a core of its own:
# `taskset -c 3 bench/one-page-stamp.sh`.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cli="$here/../build/bin/brindle-cli"
record_maker="$here/../build/bin/brindle-bench-record"
runs=20
rounds=3
[[ ${1:-} == --cli ]] && { cli=$2; shift 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
python3 "$here/make-bench-pdf.py" light "$work/one.pdf" --pages 1 >/dev/null
record=$("$record_maker" "$work" "$work/stamp.pdf" 2>/dev/null)

cold="rm -rf '$XDG_CACHE_HOME' '$work/out'; '$cli' stamp --record '$record' --output-folder '$work/out' '$work/one.pdf' >/dev/null"
warm="rm -rf '$work/out'; '$cli' stamp --record '$record' --output-folder '$work/out' '$work/one.pdf' >/dev/null"
# qpdf exits 3 on warnings; the same rm keeps the sides even.
peer="rm -rf '$work/out'; qpdf '$work/one.pdf' --overlay '$work/stamp.pdf' --repeat=1 -- '$work/q.pdf' || [[ \$? == 3 ]]"

cpu_ms() {
    perf stat -r "$runs" -x, -e task-clock bash -c "$1" 2>&1 >/dev/null | awk -F, '/task-clock/ {printf "%.1f", $1}'
}

bash -c "$warm"
echo "CPU ms of one job (perf stat -r $runs), $rounds rounds in turn"
printf '%-8s %-8s %-8s %s\n' cold warm qpdf "cold/qpdf warm/qpdf"
for ((round = 0; round < rounds; ++round)); do
    c=$(cpu_ms "$cold")
    bash -c "$warm"
    w=$(cpu_ms "$warm")
    q=$(cpu_ms "$peer")
    printf '%-8s %-8s %-8s %.2f %.2f\n' "$c" "$w" "$q" "$(echo "$c / $q" | bc -l)" "$(echo "$w / $q" | bc -l)"
done
rm -rf "$work/out"
mine=$(LD_DEBUG=libs "$cli" stamp --record "$record" --output-folder "$work/out" "$work/one.pdf" 2>&1 | grep -c 'calling init')
theirs=$(LD_DEBUG=libs qpdf "$work/one.pdf" --overlay "$work/stamp.pdf" --repeat=1 -- "$work/q.pdf" 2>&1 | grep -c 'calling init' || true)
echo "libraries initialised (both programs of brindle-cli, warm): brindle $mine, qpdf $theirs"
