#!/usr/bin/env bash
# Writes docs/dialog.png, the README's picture of the dialog: the dialog's
# test of a run on examples/sample.ofx grabs the window once the run has
# ended, on Qt's offscreen platform, and saves it where OFX_DIALOG_PICTURE
# says.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
OFX_DIALOG_PICTURE=docs/dialog.png build/bin/app_tests screenshotAfterARunOnTheSample
