#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir build --output-on-failure -j "$(nproc)"
bash scripts/chaos.sh
bash scripts/benchmark.sh --smoke
PYTHONPATH=build/python /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/python
bash scripts/test-consumer.sh
bash scripts/test-package.sh
bash scripts/test-sanitizers.sh
bash scripts/test-threads.sh
bash scripts/test-clang.sh
bash scripts/fuzz.sh
