# Sourced by the benchmark scripts.

# The median of the numbers given, or of those read one a line when none
# are given.
median() {
    if (($#)); then printf '%s\n' "$@"; else cat; fi |
        sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
