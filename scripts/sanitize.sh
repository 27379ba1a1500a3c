#!/usr/bin/env bash
# Builds brindle_core, brindle-cli and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs the whole test suite
# there, leaks included (scripts/lsan.supp names the caches of system
# libraries that are never freed). Fails on any finding, also one in a
# brindle-cli a test started: every report is kept in
# build-asan/sanitizer-reports/ and printed.
# BRINDLE_JOBS limits the parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${BRINDLE_JOBS:-$(nproc)}
bash scripts/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLE_SANITIZE=ON >/dev/null
cmake --build build-asan --parallel "$jobs"

reports=$PWD/build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:log_path=$reports/asan
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
status=0
ctest --test-dir build-asan --output-on-failure --parallel "$jobs" || status=$?
if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  echo "sanitizer findings: see above and $reports" >&2
  exit 1
fi
exit "$status"
