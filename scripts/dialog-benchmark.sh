#!/usr/bin/env bash
# Runs the dialog's benchmark (bench/DialogBenchmark.cpp) on Qt's offscreen
# platform: a directory run over 5,001 small statements in the dialog beside
# the command line's, pair by pair (target: at most 1.2 times); Cancel during
# the parser stage of a 2 GB statement (target: the run ends within 0.5 s);
# the interface's longest wait with about 24,000 findings listed and with a
# report of 400,000 lines (target: 100 ms), and Select All + Copy of that
# report (target: 300 ms).
#   FILES=N          another number of files
#   CANCEL_MB=N      another size of the statement that is cancelled
#   FINDINGS_MB=N    another size of the statement with 5 % faults
#   REPORT_LINES=N   another number of report lines
#   any arguments go to the benchmark (e.g. --benchmark_filter=Cancel)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
OFX_BENCH_FILES="${FILES:-5001}" OFX_BENCH_CANCEL_MB="${CANCEL_MB:-2000}" \
  OFX_BENCH_FINDINGS_MB="${FINDINGS_MB:-400}" OFX_BENCH_REPORT_LINES="${REPORT_LINES:-400000}" \
  build/bin/dialog_benchmark "$@"
