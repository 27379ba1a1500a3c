# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: the cache settings of
# the instrumented build trees, so that both scripts build into, and reuse,
# the same ones.
#
# Line tables are enough for the reports' stacks, and -O1 keeps them exact
# (as libFuzzer's manual builds): this builds in about half the time of
# -O2 -g, which counts on two cores. The benchmark programs run in no test,
# so these trees leave them out. Unity builds: each target's sources compile
# as a few larger ones, which parses Qt and qpdf once a batch rather than
# once a source; the plain build in build/ stays per source, so that a
# missing include still shows there. lld links every program of them, not
# only the test programs as in build/, in a third of the time of ld.bfd.
instrumented_flags=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
  -DBRINDLE_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON)
for kind in EXE SHARED MODULE; do
  instrumented_flags+=("-DCMAKE_${kind}_LINKER_FLAGS=-fuse-ld=lld")
done

# build-asan/: clang with AddressSanitizer and UndefinedBehaviorSanitizer on
# every target and libFuzzer's coverage instrumentation as well, one tree
# for the test suite under the sanitizers and for the fuzz targets (which
# otherwise need a tree of their own just for the coverage). clang also
# builds it faster than gcc.
asan_tree=build-asan
configure_asan_tree() {
  bash scripts/install-deps.sh clang libclang-rt-14-dev
  cmake -S . -B "$asan_tree" "${instrumented_flags[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DBRINDLE_SANITIZE=ON -DBRINDLE_FUZZ=ON >/dev/null
}
