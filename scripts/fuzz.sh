#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs
# them side by side for SECONDS each (default 60). Fails when a target
# crashes; the input that did it lands in build-fuzz/findings/, the log in
# build-fuzz/logs/. Corpora grow in build-fuzz/corpus/ from one run to the
# next. BRINDLE_JOBS limits the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${BRINDLE_JOBS:-$(nproc)}
targets=(record content stamp)

bash scripts/install-deps.sh clang libclang-rt-14-dev
# -O1 with line tables, as for the sanitizer trees and as libFuzzer's manual builds,
# and it builds in about half the time of -O2 -g.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_COMPILER=clang++ -DBRINDLE_FUZZ=ON -DBRINDLE_BUILD_TESTS=OFF -DBRINDLE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$jobs" --target brindle_fuzz_seeds "${targets[@]/%/_fuzzer}"

fuzz=$PWD/build-fuzz
mkdir -p "$fuzz/tmp" "$fuzz/logs" "$fuzz/findings"
export TMPDIR=$fuzz/tmp
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf "$fuzz/seeds"
"$fuzz/bin/brindle_fuzz_seeds" "$fuzz/seeds"

# Small PDFs from public test suites start the stamp target too, read where
# they lie (as the tests find them).
samples=$(find ../shared/samples/pdf -name '*.pdf' -size -64k 2>/dev/null | sort | paste -sd, || true)

declare -A pids
for target in "${targets[@]}"; do
  extra=(-dict="$PWD/fuzz/$target.dict")
  [ "$target" = stamp ] && [ -n "$samples" ] && extra+=(-seed_inputs="$samples")
  mkdir -p "$fuzz/corpus/$target"
  "$fuzz/bin/${target}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=25 -print_final_stats=1 \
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
