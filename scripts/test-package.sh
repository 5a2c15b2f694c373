#!/usr/bin/env bash
# Builds the Debian package and checks it as a user gets it: its name and
# control fields, that apt can satisfy its Depends, that lintian finds no
# error or warning, its copyright file and changelog, the files it holds, and
# the programs run from the package unpacked into a temporary root (dpkg -x),
# with and without the parser component; and that the maintainer is set when
# the build is configured. Nothing is installed on the machine but what the
# build and lintian need.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-missing.sh lintian
bash scripts/package.sh >/dev/null
passed=0
failed=0
# check MESSAGE COMMAND...: runs the command as one check, telling MESSAGE
# when it fails.
check() {
  local message=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $message"
    failed=$((failed + 1))
  fi
}

version=$(build/bin/ofx-analyzer --version | sed 's/.* //')
deb=build/package/ofx-analyzer_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
  echo "FAILED: no package $deb"
  ls build/package
  exit 1
fi

# Control fields, and the libraries that must be dependencies: those the
# programs link, and Qt's window-system plugins that the dialog loads.
check "Package field" [ "$(dpkg-deb -f "$deb" Package)" = ofx-analyzer ]
check "Version field" [ "$(dpkg-deb -f "$deb" Version)" = "$version" ]
for field in Maintainer Section Description; do
  check "no $field field" [ -n "$(dpkg-deb -f "$deb" "$field")" ]
done
depends=$(dpkg-deb -f "$deb" Depends)
depended_names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  check "Depends lacks $package: $depends" grep -qxF "$package" <<<"$depended_names"
done
# The maintainer is the one the build was configured with, and a real one.
maintainer=$(sed -n 's/^OFX_PACKAGE_MAINTAINER:STRING=//p' build/CMakeCache.txt)
check "Maintainer field $(dpkg-deb -f "$deb" Maintainer), configured $maintainer" \
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ]
# real_address "Name <address>": the address is in no domain kept for
# examples and tests.
real_address() { ! grep -qiE '@([^>]*\.)?(example(\.(com|org|net))?|invalid|test|localhost)>$' <<<"$1"; }
check "Maintainer $maintainer has a placeholder address" real_address "$maintainer"
# The private libraries need no ldconfig, and nothing else needs a
# maintainer script: the control archive holds the control file and the
# checksums alone.
control_files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||; /^$/d' | LC_ALL=C sort | tr '\n' ' ')
check "control archive holds $control_files" [ "$control_files" = "control md5sums " ]

# lintian, Debian's package checker: any error or warning fails the check.
# Informational tags are shown but pass. An override would go to the
# package's /usr/share/lintian/overrides/ofx-analyzer with its reason beside
# it; there are none.
run_lintian() {
  local output status=0
  output=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || status=$?
  grep -v '^running with root privileges is not recommended!$' <<<"$output" || true
  return "$status"
}
check "lintian reports errors or warnings" run_lintian

# Asking apt to install the file only as a simulation tells whether every
# dependency can be had, without changing the machine.
simulate_install() { apt-get install --simulate -qq "./$deb" >/dev/null; }
check "apt cannot satisfy the Depends: $depends" simulate_install

temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
root=$temp/root
dpkg -x "$deb" "$root"

expected_files="usr/bin/ofx-analyzer
usr/bin/ofx-analyzer-gui
usr/lib/ofx-analyzer/inproc-4f2a9c61-7b3e-4d58-a1c4-93e0b6d27f15.so
usr/lib/ofx-analyzer/libofx_components.so
usr/share/applications/ofx-analyzer-gui.desktop
usr/share/doc/ofx-analyzer/README.md
usr/share/doc/ofx-analyzer/changelog.gz
usr/share/doc/ofx-analyzer/copyright
usr/share/doc/ofx-analyzer/docs/dialog.png
usr/share/doc/ofx-analyzer/docs/performance.md
usr/share/doc/ofx-analyzer/examples/sample.ofx
usr/share/icons/hicolor/128x128/apps/ofx-analyzer-gui.png
usr/share/icons/hicolor/16x16/apps/ofx-analyzer-gui.png
usr/share/icons/hicolor/256x256/apps/ofx-analyzer-gui.png
usr/share/icons/hicolor/32x32/apps/ofx-analyzer-gui.png
usr/share/icons/hicolor/48x48/apps/ofx-analyzer-gui.png
usr/share/icons/hicolor/64x64/apps/ofx-analyzer-gui.png
usr/share/icons/hicolor/scalable/apps/ofx-analyzer-gui.svg
usr/share/man/man1/ofx-analyzer-gui.1.gz
usr/share/man/man1/ofx-analyzer.1.gz
usr/share/mime/packages/ofx-analyzer-gui.xml"
files=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
check "package files differ from the expected list" diff <(echo "$expected_files") <(echo "$files")

# The copyright file: Debian's machine-readable format, with LICENSE's
# copyright line and licence text.
doc=$root/usr/share/doc/ofx-analyzer
check "copyright: no Format line" \
  [ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]
copyright_holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
check "copyright: not the copyright line of LICENSE ($copyright_holder)" \
  grep -qxF "Copyright: $copyright_holder" "$doc/copyright"
# The licence text: the lines after the last "License: Expat", their leading
# space removed and " ." read as an empty line.
licence_text() {
  awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' "$doc/copyright" |
    sed 's/^ //; s/^\.$//'
}
check "copyright: the licence text differs from LICENSE's" \
  diff <(licence_text) <(sed '1,/^Copyright (c)/d' LICENSE | sed '/./,$!d')
# The changelog: compressed as Debian keeps them (gzip -9n: no file name or
# time stored, flags 0 and time 0; maximum compression, 2; written on Unix,
# 3), its newest entry of the package's version and signed by its
# maintainer, one entry per version of CHANGELOG.md.
gzip_header=$(od -An -tx1 -N10 "$doc/changelog.gz" | tr -d ' \n')
check "changelog.gz: header $gzip_header is not that of gzip -9n" [ "$gzip_header" = 1f8b0800000000000203 ]
check "changelog.gz: gzip finds it damaged" gzip -t "$doc/changelog.gz"
zcat "$doc/changelog.gz" >"$temp/changelog"
check "changelog: newest version $(dpkg-parsechangelog -l "$temp/changelog" -S Version), package $version" \
  [ "$(dpkg-parsechangelog -l "$temp/changelog" -S Version)" = "$version" ]
check "changelog: signed by $(dpkg-parsechangelog -l "$temp/changelog" -S Maintainer)" \
  [ "$(dpkg-parsechangelog -l "$temp/changelog" -S Maintainer)" = "$maintainer" ]
check "changelog: its versions differ from CHANGELOG.md's" \
  diff <(dpkg-parsechangelog -l "$temp/changelog" --all --format rfc822 | sed -n 's/^Version: //p') \
  <(sed -n 's/^## \([^ ]*\) (.*)$/\1/p' CHANGELOG.md)

# Every program and library finds its libraries relative to itself, so the
# unpacked tree works where it lies, and nothing points into the build tree.
for elf in "$root"/usr/bin/* "$root"/usr/lib/ofx-analyzer/*.so; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  for entry in ${runpath//:/ }; do
    check "$elf searches $entry" [ "${entry#\$ORIGIN}" != "$entry" ]
  done
done

# The command line from the unpacked tree, on a copy of the packaged sample
# (the parser stage writes beside the file): the report the CLI tests expect.
run_sample() {
  local tree=$1 name=$2
  mkdir -p "$temp/$name"
  cp "$root/usr/share/doc/ofx-analyzer/examples/sample.ofx" "$temp/$name/sample.ofx"
  status=0
  (cd "$temp/$name" && PATH="$tree/usr/bin:$PATH" ofx-analyzer sample.ofx >report 2>messages) || status=$?
}

run_sample "$root" installed
check "sample: exit status $status, expected 1 (findings)" [ "$status" = 1 ]
check "sample: the report differs from tests/cli/fixtures/sample.expected" \
  diff "$temp/installed/report" tests/cli/fixtures/sample.expected
check "sample: messages $(cat "$temp/installed/messages")" \
  [ "$(cat "$temp/installed/messages")" = "$(printf 'ofx-analyzer: sample.ofx: Completed Analyzing File.\n1 file, 1 with findings')" ]
check "sample: no sample.OR1 beside the sample" [ -s "$temp/installed/sample.OR1" ]

# A copy of the tree without the parser component: the parser stage says so.
cp -a "$root" "$temp/without-component"
rm "$temp/without-component"/usr/lib/ofx-analyzer/inproc-*.so
run_sample "$temp/without-component" without-component
check "without the component: exit status $status, expected 2" [ "$status" = 2 ]
check "without the component: the report is not the parser's failure to load" \
  diff "$temp/without-component/report" \
  <(printf 'Running Data Through Parser\r\nERROR -- Parser Unable To Load\r\n\r\n')

# The package's MIME type as a file manager asks for it: with the unpacked
# definition in a MIME database of its own (XDG_DATA_HOME), xdg-mime names
# application/x-ofx for OFX files by their names and by their first bytes,
# which is the type the menu entry offers the dialog for.
bash scripts/install-missing.sh xdg-utils shared-mime-info libfile-mimeinfo-perl >/dev/null
mime_home=$temp/mime-home
mkdir -p "$mime_home/mime/packages" "$temp/typed"
cp "$root/usr/share/mime/packages/ofx-analyzer-gui.xml" "$mime_home/mime/packages/"
update-mime-database "$mime_home/mime" >/dev/null 2>&1
cp examples/sample.ofx "$temp/typed/statement.ofx"
cp examples/sample.ofx "$temp/typed/STATEMENT.QFX"
cp examples/sample.ofx "$temp/typed/download"
printf '<?xml version="1.0"?>\n<?OFX OFXHEADER="200" VERSION="211"?>\n<OFX></OFX>\n' >"$temp/typed/download2"
for typed in statement.ofx STATEMENT.QFX download download2; do
  type=$(XDG_DATA_HOME=$mime_home XDG_CURRENT_DESKTOP='' xdg-mime query filetype "$temp/typed/$typed" 2>&1)
  check "xdg-mime gives $type for $typed" [ "$type" = application/x-ofx ]
done
check "the menu entry offers the dialog for another type" \
  grep -qxF 'MimeType=application/x-ofx;' "$root/usr/share/applications/ofx-analyzer-gui.desktop"

# The dialog starts (its libraries and Qt's platform plugin load) and waits
# for its user until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$temp}" \
  timeout 5 "$root/usr/bin/ofx-analyzer-gui" >/dev/null 2>"$temp/dialog-messages" || status=$?
check "the dialog ended with status $status: $(cat "$temp/dialog-messages")" [ "$status" = 124 ]

# The maintainer set when a build is configured becomes the package's and
# signs the changelog; a new one remakes the changelog; and a value that is
# no "Name <address>" stops the configuration.
configured=$temp/configured
configure_with() {
  cmake -S . -B "$configured" -DBUILD_TESTING=OFF -DOFX_PACKAGE_MAINTAINER="$1" >"$temp/configure-log" 2>&1
}
maintainer_configured() {
  if ! configure_with "$1"; then
    cat "$temp/configure-log"
    return 1
  fi
  cmake --build "$configured" --target debian_changelog >/dev/null &&
    grep -qxF "set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"$1\")" "$configured/CPackConfig.cmake" &&
    [ "$(zcat "$configured/package-docs/changelog.gz" | dpkg-parsechangelog -l - -S Maintainer)" = "$1" ]
}
for name in "Ann Example-Smith <ann@tallora.com>" "Bo Packager <bo@packager.org>"; do
  check "configured maintainer $name is not the package's or the changelog's" maintainer_configured "$name"
done
refused() { ! configure_with "$1"; }
for value in "ofx-analyzer@tallora.com" "Name <no address>" ""; do
  check "maintainer \"$value\" accepted" refused "$value"
done

echo "$deb"
echo "package: $passed passed, $failed failed"
[ "$failed" = 0 ]
