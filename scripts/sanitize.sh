#!/usr/bin/env bash
# Runs the tests under the sanitizers; fails on any finding, also one in a
# brindle-cli a test started: every report is kept in the build folder's
# sanitizer-reports/ and printed.
#
#   scripts/sanitize.sh          AddressSanitizer and UndefinedBehaviorSanitizer
#                                in build-asan/ (clang; the tree scripts/fuzz.sh
#                                then reuses), the whole test suite, leaks
#                                included (scripts/lsan.supp names the caches of
#                                system libraries that are never freed)
#   scripts/sanitize.sh thread   ThreadSanitizer in build-tsan/ (gcc), the tests
#                                that run threads (without tcmalloc, as every
#                                instrumented build); scripts/tsan.supp names
#                                the frames of uninstrumented libraries whose
#                                orderings it cannot see
#
# BRINDLE_JOBS limits the parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${BRINDLE_JOBS:-$(nproc)}
mode=${1:-address}
bash scripts/install-deps.sh
source scripts/instrumented-trees.sh

# The tests whose code runs on more than one thread: the batch job, its
# worker pool and the password answers it takes from other threads, the
# stamp command with several workers, the content scan's pool,
# the settings and source list used from workers, the termination guard,
# the output preview drawn off the main thread.
# tsan_canary: a race of Brindle's own code that must be reported.
threaded_tests=(tst_batchjob tst_workerpool tst_passwords tst_cli_stamp tst_contentbalance tst_settings tst_sourcelist tsan_canary)
# Those whose threads are Qt's pool threads drawing pictures: they also take
# scripts/tsan-qt-pool.supp.
qt_pool_tests=(tst_privatetempfolder tst_resultpreview)

case "$mode" in
  address)
    build=$asan_tree
    configure_asan_tree
    cmake --build "$build" --parallel "$jobs"
    ;;
  thread)
    build=build-tsan
    cmake -S . -B "$build" "${instrumented_flags[@]}" -DBRINDLE_TSAN=ON >/dev/null
    cmake --build "$build" --parallel "$jobs" --target "${threaded_tests[@]}" "${qt_pool_tests[@]}"
    ;;
  *)
    echo "usage: scripts/sanitize.sh [thread]" >&2
    exit 2
    ;;
esac

reports=$PWD/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export QT_QPA_PLATFORM=offscreen
status=0
if [ "$mode" = address ]; then
  # intercept_tls_get_addr=0: the runtimes of gcc 12 and clang 14 take some
  # blocks of dynamic thread-local storage for ones of an old glibc and read
  # a range from before them, which crashes the leak check at exit now and
  # then ("Tracer caught signal 11"). Without it those blocks are no roots of
  # the leak check: that can add a report, never hide one.
  export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0:log_path=$reports/asan
  # A leak the suppressions name is no finding, and leaves no report.
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" || status=$?
else
  # history_size: the earlier access of a race is told with its stack (which
  # the suppressions match); die_after_fork=0: QProcess forks the threaded
  # tests to run brindle-cli and qpdf, and the child only executes them.
  options="log_path=$reports/tsan:second_deadlock_stack=1:history_size=7:die_after_fork=0"
  pattern="^($(IFS='|'; echo "${threaded_tests[*]}"))\$"
  TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:$options" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" -R "$pattern" || status=$?
  cat scripts/tsan.supp scripts/tsan-qt-pool.supp >"$build/tsan-qt-pool.supp"
  pattern="^($(IFS='|'; echo "${qt_pool_tests[*]}"))\$"
  TSAN_OPTIONS="suppressions=$PWD/$build/tsan-qt-pool.supp:$options" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" -R "$pattern" || status=$?
fi
if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "== $report"
    cat "$report"
  done
  echo "sanitizer findings: see above and $reports" >&2
  exit 1
fi
exit "$status"
