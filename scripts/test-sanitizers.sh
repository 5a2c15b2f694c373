#!/usr/bin/env bash
# Builds everything with AddressSanitizer (and its leak checker) and
# UndefinedBehaviorSanitizer in build-asan/ and runs the whole test suite
# there. Any finding stops the program with exit status 99, so that it fails
# its test and is never taken for the analyser's own status 1 (findings).
# The dialog is built and tested too: its Qt run under the sanitizers is clean.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-missing.sh cmake make g++ pkg-config libgtest-dev libgmock-dev qt6-base-dev

# -O1 keeps the instrumented tests quick while leaving the stacks readable.
# The benchmarks are left out: they measure speed, not faults.
cmake -S . -B build-asan -DOFX_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
cmake --build build-asan -j "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:exitcode=99:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:exitcode=99"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
