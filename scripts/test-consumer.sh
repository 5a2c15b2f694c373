#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds, as another project
# would, a small program against the installed library: once through the
# CMake package and once through pkg-config. Both must analyse the sample
# from the installed tree alone, the parser component found beside the
# library.
set -euo pipefail
cd "$(dirname "$0")/.."

temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
prefix=$temp/prefix
cmake --install build --prefix "$prefix" >/dev/null
cp examples/sample.ofx "$temp/sample.ofx"
failed=0

cmake -S tests/api/consumer -B "$temp/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$temp/cmake-build" >/dev/null
output=$("$temp/cmake-build/consumer" "$temp/sample.ofx") || true
if [ "$output" != "completed 4 transactions 3 findings" ]; then
  echo "FAILED: consumer built with find_package(OfxAnalyzer) gave: $output"
  failed=1
fi

libdir=$(dirname "$(find "$prefix" -name ofx-analyzer.pc)")
export PKG_CONFIG_PATH=$libdir
g++ -std=c++20 tests/api/consumer/consumer.cpp $(pkg-config --cflags --libs ofx-analyzer) \
  -Wl,-rpath,"$(pkg-config --variable=libdir ofx-analyzer)" -o "$temp/pc-consumer"
output=$("$temp/pc-consumer" "$temp/sample.ofx") || true
if [ "$output" != "completed 4 transactions 3 findings" ]; then
  echo "FAILED: consumer built with pkg-config gave: $output"
  failed=1
fi
# The README's example, as printed, built through pkg-config.
sed -n '/^```cpp$/,/^```$/p' README.md | sed '1d;$d' >"$temp/readme.cpp"
g++ -std=c++20 "$temp/readme.cpp" $(pkg-config --cflags --libs ofx-analyzer) \
  -Wl,-rpath,"$(pkg-config --variable=libdir ofx-analyzer)" -o "$temp/readme-example"
output=$("$temp/readme-example" "$temp/sample.ofx") || true
if ! grep -qxF "20261103 -1032.95 T1001" <<<"$output"; then
  echo "FAILED: the README's C++ example gave: $output"
  failed=1
fi
rm "$temp/readme.cpp" "$temp/readme-example"
# The Python module as installed, with its stubs beside it, finding the
# library from its own place.
module=$(find "$prefix" -name 'ofx_analyzer*.so')
if [ -z "$module" ] || [ ! -f "$(dirname "$module")/ofx_analyzer.pyi" ]; then
  echo "FAILED: no Python module with its stubs under $prefix"
  failed=1
else
  output=$(cd "$temp" && PYTHONPATH=$(dirname "$module") /usr/bin/python3 -c \
    'import ofx_analyzer; r = ofx_analyzer.analyze("sample.ofx"); print(r.status, len(r.transactions), ofx_analyzer.__file__)') || true
  if [ "$output" != "completed 4 $module" ]; then
    echo "FAILED: the installed Python module gave: $output"
    failed=1
  fi
fi
# Nothing but the statement is written beside it.
if [ "$(ls "$temp" | tr '\n' ' ')" != "cmake-build pc-consumer prefix sample.ofx " ]; then
  echo "FAILED: the library wrote beside the statement: $(ls "$temp")"
  failed=1
fi
[ "$failed" = 0 ] && echo "consumer: built from the installed prefix and ran, with CMake and pkg-config; the Python module imported from it"
exit "$failed"
