#!/usr/bin/env bash
# Builds the Debian packages build/package/PACKAGE_VERSION_ARCH.deb (the
# programs ofx-analyzer, the library libofx-analyzer1, its development files
# libofx-analyzer-dev, the Python module python3-ofx-analyzer): installs what
# the build and the packages' dependency lists need (Debian 12, as root) when
# it is missing, builds the project in build/ and packs what `cmake
# --install` lays out, under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps (dpkg-dev) turns the libraries the programs link into the
# packages' Depends; dpkg-gensymbols writes the library's symbols file.
bash scripts/install-missing.sh dpkg-dev

bash scripts/build.sh
rm -rf build/package
cpack --config build/CPackConfig.cmake -B build/package
ls build/package/*.deb
