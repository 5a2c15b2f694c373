#!/usr/bin/env bash
# Builds everything with clang in build-clang/ and runs the whole test suite
# there, then runs clang-tidy (the checks of .clang-tidy) over every source
# file of src/, the dialog's included, and fails on any finding. Installs
# clang and clang-tidy first when they are missing (Debian 12, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-missing.sh cmake make clang clang-tidy pkg-config libgtest-dev libgmock-dev \
  libbenchmark-dev qt6-base-dev

CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build-clang -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir build-clang --output-on-failure -j "$(nproc)"

# The headers of src/ are checked where the sources include them.
mapfile -t sources < <(find src -name '*.cpp' | sort)
echo "clang-tidy: ${#sources[@]} files of src/"
# Without colours, and without the lines that name each file and count the
# warnings of system headers it left out.
quiet() {
  sed -E 's/\x1b\[[0-9;]*m//g; /^clang-tidy(-[0-9]+)? /d; /^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$/d'
}
if command -v run-clang-tidy >/dev/null; then
  run-clang-tidy -p build-clang -j "$(nproc)" -quiet "${sources[@]}" 2>&1 | quiet
else
  printf '%s\0' "${sources[@]}" | xargs -0 -n 4 -P "$(nproc)" clang-tidy -p build-clang --quiet 2>&1 | quiet
fi
echo "clang-tidy: no finding"
