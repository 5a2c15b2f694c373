#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a bounded time
# (OFX_FUZZ_SECONDS, 60 by default) from a seed corpus of the test fixtures
# and ../shared/corpus. Fails on any crash, leak, sanitizer finding, input
# slower than OFX_FUZZ_TIMEOUT seconds (10) or memory past 2 GB; libFuzzer
# leaves the input behind as build-fuzz/findings/TARGET/crash-* (or leak-*,
# timeout-*, oom-*). Reproduce one with: build-fuzz/bin/TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${OFX_FUZZ_SECONDS:-60}"
timeout="${OFX_FUZZ_TIMEOUT:-10}"

bash scripts/install-missing.sh cmake make clang-14 libclang-rt-14-dev

targets=(parser_fuzzer analysis_fuzzer numeric_fuzzer standard_fuzzer)
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DOFX_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# The seeds are copies: the shared corpus is never written into, and a fuzz
# run adds what it finds to its own corpus folder.
seeds=build-fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds"
sources=()
for folder in tests/*/fixtures tests/regression/inputs ../shared/corpus; do
  if [ -d "$folder" ]; then sources+=("$folder"); fi
done
find "${sources[@]}" -type f -iname '*.ofx' -print0 |
  while IFS= read -r -d '' file; do
    cp "$file" "$seeds/$(printf '%s' "$file" | md5sum | cut -c1-16)"
  done
echo "Seed corpus: $(find "$seeds" -type f | wc -l) files"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1"
failed=()
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  findings="build-fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "Fuzzing $target for ${seconds} s"
  if ! build-fuzz/bin/"$target" "$corpus" "$seeds" -dict=fuzz/ofx.dict \
      -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"build-fuzz/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 60 "build-fuzz/$target.log"
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "build-fuzz/$target.log" | tr '\n' ' '
    echo
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/findings/)"
  exit 1
fi
echo "Fuzzing: ${#targets[@]} targets, no finding"
