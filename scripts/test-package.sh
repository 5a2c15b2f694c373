#!/usr/bin/env bash
# Builds the Debian package and checks it as a user gets it: its name and
# control fields, that apt can satisfy its Depends, the files it holds, and
# the programs run from the package unpacked into a temporary root (dpkg -x),
# with and without the parser component. Nothing is installed on the machine
# but what the build itself needs.
set -euo pipefail
cd "$(dirname "$0")/.."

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
usr/share/doc/ofx-analyzer/docs/dialog.png
usr/share/doc/ofx-analyzer/examples/sample.ofx
usr/share/icons/hicolor/16x16/apps/ofx-analyzer-gui.png
usr/share/icons/hicolor/32x32/apps/ofx-analyzer-gui.png
usr/share/man/man1/ofx-analyzer-gui.1.gz
usr/share/man/man1/ofx-analyzer.1.gz"
files=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
check "package files differ from the expected list" diff <(echo "$expected_files") <(echo "$files")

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
  [ "$(cat "$temp/installed/messages")" = "Completed Analyzing File." ]
check "sample: no sample.OR1 beside the sample" [ -s "$temp/installed/sample.OR1" ]

# A copy of the tree without the parser component: the parser stage says so.
cp -a "$root" "$temp/without-component"
rm "$temp/without-component"/usr/lib/ofx-analyzer/inproc-*.so
run_sample "$temp/without-component" without-component
check "without the component: exit status $status, expected 2" [ "$status" = 2 ]
check "without the component: the report is not the parser's failure to load" \
  diff "$temp/without-component/report" \
  <(printf 'Running Data Through Parser\r\nERROR -- Parser Unable To Load\r\n\r\n')

# The dialog starts (its libraries and Qt's platform plugin load) and waits
# for its user until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$temp}" \
  timeout 5 "$root/usr/bin/ofx-analyzer-gui" >/dev/null 2>"$temp/dialog-messages" || status=$?
check "the dialog ended with status $status: $(cat "$temp/dialog-messages")" [ "$status" = 124 ]

echo "$deb"
echo "package: $passed passed, $failed failed"
[ "$failed" = 0 ]
