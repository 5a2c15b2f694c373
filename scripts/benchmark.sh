#!/usr/bin/env bash
# Builds the project and runs the stage benchmark: every stage on its own, each
# check, the whole command-line run (with its peak memory, and its time as a
# multiple of grep's over the same file, measured in turns) and grep as the
# yardstick, over generated statements of 1, 10 and 100 MB in the layouts
# lines, dense, xml (and oneline for the whole run), then the directory run
# over 10,000 statements of about 5 KB with one job and one per processor, and
# the file system's part of it alone (as many files replaced in one folder);
# then the Python module's benchmark (bench/python_benchmark.py), where it is
# built.
#   --large   also 1000 MB, for the growth from 100 MB to 1 GB
#   --smoke   one quick pass at 1 MB and 200 files, as CI runs it
# Further arguments go to the benchmark (for example --benchmark_filter=Whole).
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=1,10,100
files=10000
extra=()
python_extra=()
for argument in "$@"; do
  case "$argument" in
    --large) sizes=1,10,100,1000 ;;
    --smoke) sizes=1; files=200; extra+=(--benchmark_min_time=0.01); python_extra+=(--smoke) ;;
    *) extra+=("$argument") ;;
  esac
done
bash scripts/build.sh >/dev/null
OFX_BENCH_SIZES=$sizes OFX_BENCH_DIR_FILES=$files build/bin/stage_benchmark "${extra[@]}"
# The Python module against the command line, and its threads.
if ls build/python/ofx_analyzer*.so >/dev/null 2>&1; then
  PYTHONPATH=build/python /usr/bin/python3 bench/python_benchmark.py "${python_extra[@]}"
fi
