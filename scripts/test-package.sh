#!/usr/bin/env bash
# Builds the Debian packages (the programs, the library, its development
# files, the Python module) and checks them as a user gets them: their names
# and control fields, that apt can satisfy their Depends, that lintian finds
# no error or warning, the library's symbols, shlibs and ldconfig trigger,
# their copyright files and changelogs, the files they hold, and the programs
# and the Python module run from the packages unpacked into a temporary root
# (dpkg -x), with and without the parser component. Then it installs them,
# builds a small C++ program against the installed library with pkg-config
# and with find_package(OfxAnalyzer), runs it and a Python snippet on the
# bundled sample, and purges them again, checking that nothing is left
# behind. Last, that the maintainer is set when the build is configured.
# Besides the packages under test, nothing is installed on the machine but
# what the build, lintian and the packages' Depends need.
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

temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

version=$(build/bin/ofx-analyzer --version | sed 's/.* //')
architecture=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
soversion=${version%%.*}
library_package=libofx-analyzer$soversion
packages="ofx-analyzer $library_package libofx-analyzer-dev python3-ofx-analyzer"
debs=()
for package in $packages; do
  deb=build/package/${package}_${version}_$architecture.deb
  if [ ! -f "$deb" ]; then
    echo "FAILED: no package $deb"
    ls build/package
    exit 1
  fi
  debs+=("$deb")
done
deb_of() { echo "build/package/${1}_${version}_$architecture.deb"; }

# Control fields. The maintainer is the one the build was configured with,
# and a real one.
maintainer=$(sed -n 's/^OFX_PACKAGE_MAINTAINER:STRING=//p' build/CMakeCache.txt)
# real_address "Name <address>": the address is in no domain kept for
# examples and tests.
real_address() { ! grep -qiE '@([^>]*\.)?(example(\.(com|org|net))?|invalid|test|localhost)>$' <<<"$1"; }
check "Maintainer $maintainer has a placeholder address" real_address "$maintainer"
for package in $packages; do
  deb=$(deb_of "$package")
  check "$package: Package field" [ "$(dpkg-deb -f "$deb" Package)" = "$package" ]
  check "$package: Version field" [ "$(dpkg-deb -f "$deb" Version)" = "$version" ]
  check "$package: Source field" [ "$(dpkg-deb -f "$deb" Source)" = ofx-analyzer ]
  check "$package: Maintainer field $(dpkg-deb -f "$deb" Maintainer), configured $maintainer" \
    [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ]
  for field in Section Description; do
    check "$package: no $field field" [ -n "$(dpkg-deb -f "$deb" "$field")" ]
  done
done
# Each package its own synopsis.
synopses=$(for package in $packages; do dpkg-deb -f "$(deb_of "$package")" Description | head -n 1; done)
check "the packages share a synopsis: $synopses" [ "$(sort -u <<<"$synopses" | wc -l)" = 4 ]
check "Section of the library's package" [ "$(dpkg-deb -f "$(deb_of "$library_package")" Section)" = libs ]
check "Section of the development package" [ "$(dpkg-deb -f "$(deb_of libofx-analyzer-dev)" Section)" = libdevel ]
check "Section of the Python module's package" [ "$(dpkg-deb -f "$(deb_of python3-ofx-analyzer)" Section)" = python ]

# Depends: the libraries each package's files link, the library's package of
# the same version where a package needs its private parts (the programs
# load its component layer, the development files are its link), Qt's
# window-system plugins that the dialog loads, and the interpreter the
# Python module was built for.
# depends_on PACKAGE RELATION: PACKAGE's Depends hold RELATION ("name" or
# "name (op version)"), once.
depends_on() {
  local depends
  depends=$(dpkg-deb -f "$(deb_of "$1")" Depends | sed 's/, */\n/g')
  if [[ $2 == *"("* ]]; then
    grep -qxF "$2" <<<"$depends"
  else
    awk '{ print $1 }' <<<"$depends" | grep -qxF "$2"
  fi
}
for relation in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins "$library_package (= $version)"; do
  check "ofx-analyzer: Depends lack $relation: $(dpkg-deb -f "$(deb_of ofx-analyzer)" Depends)" depends_on ofx-analyzer "$relation"
done
for relation in libc6 libstdc++6; do
  check "$library_package: Depends lack $relation" depends_on "$library_package" "$relation"
done
check "libofx-analyzer-dev: Depends lack $library_package (= $version)" \
  depends_on libofx-analyzer-dev "$library_package (= $version)"
python_version=$(/usr/bin/python3 -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1]}")')
next_python_version=$(/usr/bin/python3 -c 'import sys; print(f"{sys.version_info[0]}.{sys.version_info[1] + 1}")')
newest_interface=$(sed -n 's/^ .* //p' cmake/libofx-analyzer.symbols.in | sort -V | tail -n 1)
for relation in "python3 (>= $python_version~)" "python3 (<< $next_python_version)" \
  "$library_package (>= $newest_interface)" libc6 libstdc++6; do
  check "python3-ofx-analyzer: Depends lack $relation: $(dpkg-deb -f "$(deb_of python3-ofx-analyzer)" Depends)" \
    depends_on python3-ofx-analyzer "$relation"
done

# Maintainer scripts: none. The library's package has its symbols and
# shlibs files and the ldconfig trigger, which updates the linker's cache
# when the library comes or goes; the other packages have the control file
# and the checksums alone.
control_files() { dpkg-deb --ctrl-tarfile "$(deb_of "$1")" | tar -t | sed 's|^\./||; /^$/d' | LC_ALL=C sort | tr '\n' ' '; }
for package in $packages; do
  if [ "$package" = "$library_package" ]; then
    expected="control md5sums shlibs symbols triggers "
  else
    expected="control md5sums "
  fi
  check "$package: control archive holds $(control_files "$package")" [ "$(control_files "$package")" = "$expected" ]
done
control=$temp/control
dpkg-deb -e "$(deb_of "$library_package")" "$control"
check "triggers: $(cat "$control/triggers")" [ "$(cat "$control/triggers")" = "activate-noawait ldconfig" ]
check "shlibs: $(cat "$control/shlibs")" \
  [ "$(cat "$control/shlibs")" = "libofx-analyzer $soversion $library_package (>= $newest_interface)" ]
check "symbols: first line $(head -n 1 "$control/symbols")" \
  [ "$(head -n 1 "$control/symbols")" = "libofx-analyzer.so.$soversion $library_package #MINVER#" ]
check "symbols: no Build-Depends-Package of the development package" \
  grep -qxF "* Build-Depends-Package: libofx-analyzer-dev" "$control/symbols"

# lintian, Debian's package checker: any error or warning fails the check.
# Informational tags are shown but pass. An override would go to a
# package's /usr/share/lintian/overrides/PACKAGE with its reason beside it;
# there are none.
run_lintian() {
  local output status=0
  output=$(lintian --fail-on error,warning --display-info "${debs[@]}" 2>&1) || status=$?
  grep -v '^running with root privileges is not recommended!$' <<<"$output" || true
  return "$status"
}
check "lintian reports errors or warnings" run_lintian

# Asking apt to install the files only as a simulation tells whether every
# dependency can be had, without changing the machine.
apt_options=(-o DPkg::Lock::Timeout=600)
simulate_install() { apt-get install "${apt_options[@]}" --simulate -qq "${debs[@]/#/./}" >/dev/null; }
check "apt cannot satisfy the Depends" simulate_install

# The files of each package, and of all of them unpacked into one root.
root=$temp/root
mkdir -p "$root"
declare -A expected_files
expected_files[ofx-analyzer]="usr/bin/ofx-analyzer
usr/bin/ofx-analyzer-gui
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
library_version=$(sed -n 's/^Version: //p' build/src/api/ofx-analyzer.pc)
expected_files[$library_package]="usr/lib/$multiarch/libofx-analyzer.so.$library_version
usr/lib/$multiarch/libofx-analyzer.so.$soversion
usr/lib/ofx-analyzer/inproc-4f2a9c61-7b3e-4d58-a1c4-93e0b6d27f15.so
usr/lib/ofx-analyzer/libofx_components.so
usr/share/doc/$library_package/changelog.gz
usr/share/doc/$library_package/copyright"
headers=$(cd include && find ofx-analyzer -type f | sed 's|^|usr/include/|')
expected_files[libofx-analyzer-dev]="$headers
usr/lib/$multiarch/cmake/OfxAnalyzer/OfxAnalyzerConfig.cmake
usr/lib/$multiarch/cmake/OfxAnalyzer/OfxAnalyzerConfigVersion.cmake
usr/lib/$multiarch/cmake/OfxAnalyzer/OfxAnalyzerTargets-release.cmake
usr/lib/$multiarch/cmake/OfxAnalyzer/OfxAnalyzerTargets.cmake
usr/lib/$multiarch/libofx-analyzer.so
usr/lib/$multiarch/pkgconfig/ofx-analyzer.pc
usr/share/doc/libofx-analyzer-dev/changelog.gz
usr/share/doc/libofx-analyzer-dev/copyright"
python_module=ofx_analyzer$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
expected_files[python3-ofx-analyzer]="usr/lib/python3/dist-packages/$python_module
usr/lib/python3/dist-packages/ofx_analyzer.pyi
usr/share/doc/python3-ofx-analyzer/changelog.gz
usr/share/doc/python3-ofx-analyzer/copyright"
for package in $packages; do
  dpkg -x "$(deb_of "$package")" "$temp/tree-$package"
  dpkg -x "$(deb_of "$package")" "$root"
  files=$(cd "$temp/tree-$package" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  check "$package: files differ from the expected list" \
    diff <(LC_ALL=C sort <<<"${expected_files[$package]}") <(echo "$files")
done
# The links the library's name is found by: SONAME to the real file in the
# library's package, the unversioned one to the SONAME in the development
# package.
check "the SONAME link points to $(readlink "$root/usr/lib/$multiarch/libofx-analyzer.so.$soversion")" \
  [ "$(readlink "$root/usr/lib/$multiarch/libofx-analyzer.so.$soversion")" = "libofx-analyzer.so.$library_version" ]
check "the development link points to $(readlink "$root/usr/lib/$multiarch/libofx-analyzer.so")" \
  [ "$(readlink "$root/usr/lib/$multiarch/libofx-analyzer.so")" = "libofx-analyzer.so.$soversion" ]
# The symbols file lists every symbol the library exports, each with its
# version node, and each node itself (an absolute symbol of the node's name).
exported_symbols() {
  readelf --dyn-syms -W "$root/usr/lib/$multiarch/libofx-analyzer.so.$library_version" |
    awk '$7 != "UND" && $8 ~ /@@/ { sub("@@", "@", $8); print $8 }
         $7 == "ABS" && $8 !~ /@/ { print $8 "@" $8 }' | LC_ALL=C sort
}
symbols_listed() { sed -n 's/^ \([^ ]*\) .*/\1/p' "$control/symbols" | LC_ALL=C sort; }
check "symbols: the file's symbols differ from those the library exports" diff <(symbols_listed) <(exported_symbols)

# The copyright file: Debian's machine-readable format, with LICENSE's
# copyright line and licence text; every package has the same.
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
for package in $library_package libofx-analyzer-dev python3-ofx-analyzer; do
  for file in copyright changelog.gz; do
    check "$package: its $file differs from ofx-analyzer's" cmp -s "$root/usr/share/doc/$package/$file" "$doc/$file"
  done
done

# Every program and library finds its libraries relative to itself, so the
# unpacked tree works where it lies, and nothing points into the build tree.
while IFS= read -r elf; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  for entry in ${runpath//:/ }; do
    check "$elf searches $entry" [ "${entry#\$ORIGIN}" != "$entry" ]
  done
done < <(find "$root" -type f \( -path '*/bin/*' -o -name '*.so*' \))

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
  [ "$(cat "$temp/installed/messages")" = "$(printf 'ofx-analyzer: sample.ofx: Completed Analyzing File.\n1 file, 1 with findings (3 errors)')" ]
check "sample: no sample.OR1 beside the sample" [ -s "$temp/installed/sample.OR1" ]

# The Python module from the unpacked tree: it finds the library from its
# own place, and the library the parser component beside the component
# layer (the interpreter's folder holds none).
python_from_tree() {
  (cd "$temp/installed" && env -u PYTHONHOME PYTHONPATH="$1/usr/lib/python3/dist-packages" /usr/bin/python3 -c '
import ofx_analyzer
result = ofx_analyzer.analyze("sample.ofx")
print(result.status, len(result.transactions), result.transactions[0].fitid, ofx_analyzer.__file__)')
}
output=$(python_from_tree "$root" 2>&1) || true
check "the Python module from the unpacked tree gave: $output" \
  [ "$output" = "completed 4 T1001 $root/usr/lib/python3/dist-packages/$python_module" ]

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

# Installed on the machine as a user installs them (apt-get install with the
# files), used as another program would use them, and purged again. A
# package of these already on the machine is its owner's: the test stops
# rather than replace it. Packages apt brings in to satisfy the Depends stay,
# as the build's do.
present=()
for package in $packages; do
  case $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true) in
  "" | not-installed) ;;
  *) present+=("$package") ;;
  esac
done
if [ ${#present[@]} -gt 0 ]; then
  echo "FAILED: ${present[*]} already on this machine; the test installs and purges its own (apt-get purge ${present[*]})"
  exit 1
fi
installed=no
purge_packages() {
  # shellcheck disable=SC2086 # the package names are words
  apt-get purge -y -qq "${apt_options[@]}" $packages >"$temp/apt-purge" 2>&1
}
trap '[ "$installed" = yes ] && purge_packages; rm -rf "$temp"' EXIT
install_packages() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${apt_options[@]}" \
    "${debs[@]/#/./}" >"$temp/apt-install" 2>&1 || { cat "$temp/apt-install"; return 1; }
}
installed=yes
check "apt-get install of the packages failed" install_packages
for package in $packages; do
  check "$package: not installed" [ "$(dpkg-query -W -f='${db:Status-Status}' "$package")" = installed ]
done
# The ldconfig trigger has put the library in the linker's cache (where /lib
# is /usr/lib, the cache may name either).
installed_library=/usr/lib/$multiarch/libofx-analyzer.so.$soversion
cached_library() { ldconfig -p | sed -n "s/^[[:space:]]*libofx-analyzer\.so\.$soversion (.*) => //p"; }
# same_file PATH: the path is the installed library.
same_file() { [ "$(realpath -e "$1" 2>/dev/null)" = "$(realpath -e "$installed_library")" ]; }
check "the linker's cache has $(cached_library), not $installed_library" same_file "$(cached_library)"

# A small program of another project, against the installed library: built
# with pkg-config and with find_package(OfxAnalyzer), with nothing pointing
# at the packages' folders, and run on the sample the programs' package
# holds. Its parser component is found from the library's place.
consumer=$temp/consumer
mkdir -p "$consumer"
cp /usr/share/doc/ofx-analyzer/examples/sample.ofx "$consumer/sample.ofx"
build_with_pkg_config() {
  local flags
  flags=$(env -u PKG_CONFIG_PATH pkg-config --cflags --libs ofx-analyzer) || return 1
  # shellcheck disable=SC2086 # pkg-config's flags are words
  g++ -std=c++20 tests/api/consumer/consumer.cpp $flags -o "$consumer/pc-consumer"
}
build_with_cmake() {
  if ! { cmake -S tests/api/consumer -B "$consumer/cmake-build" && cmake --build "$consumer/cmake-build"; } \
    >"$consumer/cmake-log" 2>&1; then
    cat "$consumer/cmake-log"
    return 1
  fi
  grep -qxF "OfxAnalyzer_DIR:PATH=/usr/lib/$multiarch/cmake/OfxAnalyzer" "$consumer/cmake-build/CMakeCache.txt"
}
# runs_on_sample PROGRAM: it analyses the sample with the installed library.
runs_on_sample() {
  local output linked
  output=$(cd "$consumer" && "$1" sample.ofx 2>&1) || true
  linked=$(ldd "$1" | sed -n 's/^[[:space:]]*libofx-analyzer\.so\.[0-9]* => \([^ ]*\) .*/\1/p')
  if [ "$output" != "completed 4 transactions 3 findings" ] || ! same_file "$linked"; then
    echo "$1 gave \"$output\", linked $linked"
    return 1
  fi
}
check "the consumer does not build with pkg-config" build_with_pkg_config
check "the consumer built with pkg-config" runs_on_sample "$consumer/pc-consumer"
check "the consumer does not build with find_package(OfxAnalyzer)" build_with_cmake
check "the consumer built with find_package(OfxAnalyzer)" runs_on_sample "$consumer/cmake-build/consumer"
# The system's python3 finds the module by itself.
python_snippet() {
  (cd "$consumer" && env -u PYTHONPATH -u PYTHONHOME /usr/bin/python3 -c '
import ofx_analyzer
result = ofx_analyzer.analyze("sample.ofx")
print(result.status, len(result.transactions), result.transactions[0].fitid, ofx_analyzer.__file__)' 2>&1)
}
output=$(python_snippet) || true
check "the installed Python module gave: $output" \
  [ "$output" = "completed 4 T1001 /usr/lib/python3/dist-packages/$python_module" ]
# The command line on the PATH, as the README tells.
mkdir -p "$temp/installed-cli"
cp "$consumer/sample.ofx" "$temp/installed-cli/"
status=0
(cd "$temp/installed-cli" && /usr/bin/ofx-analyzer sample.ofx >report 2>/dev/null) || status=$?
check "the installed ofx-analyzer: exit status $status, expected 1 (findings)" [ "$status" = 1 ]
check "the installed ofx-analyzer: the report differs from tests/cli/fixtures/sample.expected" \
  diff "$temp/installed-cli/report" tests/cli/fixtures/sample.expected

# Purged, the packages leave nothing behind: none of their files, none of
# their own folders, no record in dpkg's database, no entry in the linker's
# cache, no module for python3.
package_files=$(
  # shellcheck disable=SC2086 # the package names are words
  dpkg -L $packages | while IFS= read -r path; do [ -d "$path" ] && [ ! -L "$path" ] || echo "$path"; done
)
check "dpkg does not list the library among the packages' files" grep -qxF "$installed_library" <<<"$package_files"
purged() { purge_packages || { cat "$temp/apt-purge"; return 1; }; }
check "apt-get purge of the packages failed" purged
installed=no
not_installed() {
  case $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true) in
  "" | not-installed) ;;
  *) return 1 ;;
  esac
}
for package in $packages; do
  check "$package: still known to dpkg after the purge" not_installed "$package"
done
left_behind() {
  local left=""
  while IFS= read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then left+="$path "; fi
  done <<<"$package_files
/usr/lib/ofx-analyzer
/usr/include/ofx-analyzer
/usr/lib/$multiarch/cmake/OfxAnalyzer
$(for package in $packages; do echo "/usr/share/doc/$package"; done)"
  left+=$(cd /var/lib/dpkg/info && for package in $packages; do ls -d "$package".* "$package:$architecture".* 2>/dev/null; done | tr '\n' ' ')
  [ -z "$left" ] || { echo "left behind: $left"; return 1; }
}
check "the purge left files behind" left_behind
check "the linker's cache still has $(cached_library)" [ -z "$(cached_library)" ]
check "python3 still imports ofx_analyzer" \
  bash -c '! (cd / && env -u PYTHONPATH /usr/bin/python3 -c "import ofx_analyzer" 2>/dev/null)'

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

printf '%s\n' "${debs[@]}"
echo "package: $passed passed, $failed failed"
[ "$failed" = 0 ]
