#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-asan/ (the tree
# of scripts/sanitize.sh, whose libraries carry the coverage the fuzzers
# steer by, and which builds them with the tests: after it nothing is left
# to build) and runs them side by side for SECONDS each (default 60). Fails
# when a target crashes; the input that did it lands in
# build-asan/fuzzing/findings/, the log in build-asan/fuzzing/logs/. Corpora
# grow in build-asan/fuzzing/corpus/ from one run to the next. BRINDLE_JOBS
# limits the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${BRINDLE_JOBS:-$(nproc)}
targets=(record content stamp)

bash scripts/install-deps.sh
source scripts/instrumented-trees.sh
configure_asan_tree
cmake --build "$asan_tree" --parallel "$jobs" --target brindle_fuzz_seeds "${targets[@]/%/_fuzzer}"

bin=$PWD/$asan_tree/bin
fuzz=$PWD/$asan_tree/fuzzing
mkdir -p "$fuzz/tmp" "$fuzz/logs" "$fuzz/findings"
export TMPDIR=$fuzz/tmp
# As in scripts/sanitize.sh: the leak check at exit crashes now and then
# without it.
export ASAN_OPTIONS=intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf "$fuzz/seeds"
"$bin/brindle_fuzz_seeds" "$fuzz/seeds"

# Small PDFs from public test suites start the stamp target too, read where
# they lie (as the tests find them).
samples=$(find ../shared/samples/pdf -name '*.pdf' -size -64k 2>/dev/null | sort | paste -sd, || true)

declare -A pids
for target in "${targets[@]}"; do
  extra=(-dict="$PWD/fuzz/$target.dict")
  [ "$target" = stamp ] && [ -n "$samples" ] && extra+=(-seed_inputs="$samples")
  mkdir -p "$fuzz/corpus/$target"
  "$bin/${target}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$fuzz/findings/$target-" "${extra[@]}" "$fuzz/corpus/$target" "$fuzz/seeds/$target" \
    >"$fuzz/logs/$target.log" 2>&1 &
  pids[$target]=$!
done

failed=()
for target in "${targets[@]}"; do
  wait "${pids[$target]}" || failed+=("$target")
done
for target in "${targets[@]}"; do
  done_line=$(grep -a -E '^Done [0-9]+ runs in [0-9]+ second' "$fuzz/logs/$target.log" | tail -1 || true)
  echo "${target}_fuzzer: ${done_line:-no final line (crashed)}; corpus $(ls "$fuzz/corpus/$target" | wc -l) inputs"
done
if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    echo "== ${target}_fuzzer failed; end of $fuzz/logs/$target.log:" >&2
    grep -a -v -E '^#[0-9]+' "$fuzz/logs/$target.log" | tail -60 >&2
  done
  exit 1
fi
