#!/usr/bin/env bash
# Installs what the build needs (Debian 12, as root) when it is missing,
# then configures and builds the project in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-missing.sh cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev nlohmann-json3-dev \
  python3-dev python3-pybind11 python3-pytest

# The Python module is built for Debian's own interpreter, which its
# pybind11 targets, whatever python3 comes first on PATH.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build build -j "$(nproc)"
