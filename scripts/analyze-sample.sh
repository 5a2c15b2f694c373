#!/usr/bin/env bash
# Builds the analyser and runs it on the bundled sample statement. The sample
# is copied into build/sample first, since the parser stage writes its .OR1
# and .TR1 files beside the file it checks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
mkdir -p build/sample
cp examples/sample.ofx build/sample/sample.ofx
status=0
build/bin/ofx-analyzer build/sample/sample.ofx || status=$?
echo "ofx-analyzer exit status: $status (0 no findings, 1 findings, 2 failed)"
[ "$status" -le 1 ]
