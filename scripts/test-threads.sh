#!/usr/bin/env bash
# Builds the analysis with ThreadSanitizer in build-tsan/ and runs the tests
# of the layers that run work at once (io: the executor and the writer behind
# the parse; analysis; checks; the command line) and a directory run with
# eight jobs over generated statements large enough to be analysed ahead and
# written behind. A race stops the program with exit status 66, so that it
# fails its test and is never taken for the analyser's own status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-missing.sh cmake make g++ pkg-config libgtest-dev libgmock-dev

# -O1 keeps the instrumented runs quick while leaving the stacks readable.
# The dialog and the benchmarks are left out: the one is the interface
# thread's, the others measure speed.
cmake -S . -B build-tsan -DOFX_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
cmake --build build-tsan -j "$(nproc)" --target io_tests analysis_tests checks_tests cli_tests \
  ofx-analyzer ofxsyntax ofx-generate-statement

export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
for tests in io_tests analysis_tests checks_tests; do
  build-tsan/bin/$tests
done
# ThreadSanitizer maps its shadow memory at start, which an address space
# limit (ulimit -v) refuses: the test of runs under one is left to the
# plain build.
build-tsan/bin/cli_tests --gtest_filter='-*AddressSpaceLimit*'


# -j 8 --dir over statements of 1 to 3 MB (written behind the parse, checked
# in pieces) and many small ones, and one large file analysed ahead.
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for i in 1 2 3; do
  build-tsan/bin/ofx-generate-statement --seed "$i" --faults 0.01 "${i}M" "$folder/large$i.ofx" >/dev/null
  build-tsan/bin/ofx-generate-statement --seed "$i" --layout dense "${i}M" "$folder/dense$i.ofx" >/dev/null
done
for i in $(seq 1 40); do
  build-tsan/bin/ofx-generate-statement --seed "$i" --faults 0.01 5K "$folder/small$i.ofx" >/dev/null
done
status=0
build-tsan/bin/ofx-analyzer -j 8 --dir "$folder" >/dev/null || status=$?
if [ "$status" -gt 2 ]; then
  echo "test-threads: -j 8 --dir ended with status $status" >&2
  exit 1
fi
# Writing no parser output, files are analysed while the folder is read.
for i in $(seq 41 400); do
  build-tsan/bin/ofx-generate-statement --seed "$i" --faults 0.01 5K "$folder/small$i.ofx" >/dev/null
done
status=0
build-tsan/bin/ofx-analyzer -j 8 --no-parser-output --format=json --dir "$folder" >/dev/null || status=$?
if [ "$status" -gt 2 ]; then
  echo "test-threads: -j 8 --no-parser-output --dir ended with status $status" >&2
  exit 1
fi
build-tsan/bin/ofx-generate-statement --layout dense 40M "$folder/whole.ofx" >/dev/null
status=0
build-tsan/bin/ofx-analyzer -q "$folder/whole.ofx" >/dev/null || status=$?
if [ "$status" -gt 2 ]; then
  echo "test-threads: the large file ended with status $status" >&2
  exit 1
fi
echo "test-threads: no race found"
