#!/usr/bin/env bash
# Times a directory run over 5,001 small statements in the dialog beside the
# command line's run over the same folder (five times each, medians), on
# Qt's offscreen platform. The target: the dialog within 1.2 times the
# command line's time.
#   FILES=N   another number of files
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
OFX_DIALOG_BENCHMARK_FILES="${FILES:-5001}" build/bin/app_tests directoryRunBesideTheCommandLine
