#!/usr/bin/env bash
# Builds the Debian package build/package/ofx-analyzer_VERSION_ARCH.deb:
# installs what the build and the package's dependency list need (Debian 12,
# as root) when it is missing, builds the project in build/ and packs what
# `cmake --install` lays out, under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps (dpkg-dev) turns the libraries the programs link into the
# package's Depends.
bash scripts/install-missing.sh dpkg-dev

bash scripts/build.sh
rm -rf build/package
cpack --config build/CPackConfig.cmake -B build/package
ls build/package/ofx-analyzer_*.deb
