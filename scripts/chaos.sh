#!/usr/bin/env bash
# Ends the analyser at random moments and fills its disk, then checks what it
# left: no temporary file (for SIGKILL, once the next run has written the same
# targets), and every .OR1, .TR1 and .OUT either the bytes of a clean run or
# the older file's, whole. Runs for about CHAOS_SECONDS (default 45) seconds
# of rounds, plus a few seconds of set-up and the disk-full part.
#
#   bash scripts/chaos.sh [BIN_DIR]     (BIN_DIR: default build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin}
program=$bin/ofx-analyzer
generator=$bin/ofx-generate-statement
seconds=${CHAOS_SECONDS:-45}
[ -x "$program" ] && [ -x "$generator" ] || { echo "chaos: no $program or $generator (build first)"; exit 2; }

work=$(mktemp -d)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -c 0  # SIGQUIT would leave core files
failures=0
fail() { echo "chaos: FAIL: $*"; failures=$((failures + 1)); }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The outputs of a folder with their hashes, "HASH NAME" a line, sorted.
hashes() { (cd "$1" && find . -maxdepth 1 -type f \( -name '*.OR1' -o -name '*.TR1' -o -name '*.OUT' \) \
  -printf '%f\n' | sort | xargs -r md5sum | awk '{ print $1, $2 }'); }

# Names in the folder that are neither statements nor outputs (temporary files).
strays() { (cd "$1" && find . -maxdepth 1 -mindepth 1 -printf '%f\n' |
  grep -Ev '\.(ofx|OR1|TR1|OUT)$' || true); }

# Replaces about a third of the outputs by older files of their own, removes
# another third and leaves the rest as the last round left them, and records
# what each output may hold after a run: the clean bytes, or the older file's.
plant() {
  local kind=$1 round=$2 name hash
  local folder=${folders[$kind]}
  local removed=()
  while read -r hash name; do
    case $((RANDOM % 3)) in
      0) printf 'older file %s of round %s\r\n' "$name" "$round" >"$folder/$name" ;;
      1) removed+=("$folder/$name") ;;
      *) ;;  # as the last round left it
    esac
  done <"$work/clean-$kind.hashes"
  [ ${#removed[@]} = 0 ] || rm -f "${removed[@]}"
  { cat "$work/clean-$kind.hashes"; hashes "$folder"; } | sort -u >"$work/allowed"
  LC_ALL=C sort -u -o "$work/allowed" "$work/allowed"
}

# Checks a folder after a run: every output allowed, and no temporary file
# unless killed (then the next run must take them away).
check() {
  local folder=$1 what=$2 killed=$3 hash name left
  while read -r hash name; do
    fail "$what: $name holds neither the clean nor the older bytes"
  done < <(hashes "$folder" | LC_ALL=C sort | LC_ALL=C comm -23 - "$work/allowed")
  left=$(strays "$folder")
  if [ -n "$left" ] && [ "$killed" = no ]; then
    fail "$what: left $(echo "$left" | wc -l) file(s): $(echo "$left" | head -3 | tr '\n' ' ')"
  fi
}

# One run over the folder's statements, ended by the signal after delay
# milliseconds (PIPE: its output closed after a random number of bytes).
# Prints the exit status.
run_and_end() {
  local signal=$1 delay=$2; shift 2
  local status
  if [ "$signal" = PIPE ]; then
    status=$( { "$program" "$@" 2>/dev/null; echo $? >"$work/status"; } | head -c $((RANDOM % 400)) >/dev/null;
              cat "$work/status")
    echo "$status"
    return
  fi
  "$program" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  case $signal in
    INT2) kill -INT "$pid" 2>/dev/null || true; kill -INT "$pid" 2>/dev/null || true ;;
    *) kill -"$signal" "$pid" 2>/dev/null || true ;;
  esac
  status=0
  wait "$pid" || status=$?
  echo "$status"
}

signal_number() { case $1 in INT|INT2) echo 2 ;; *) kill -l "$1" ;; esac; }

# The folders: many small statements, some faulty (a .TR1, an .OUT), for
# -j 8 --dir; and one large statement alone.
many=$work/many
large=$work/large
mkdir -p "$many" "$large"
for i in $(seq 1 200); do
  if [ $((i % 4)) = 0 ]; then
    "$generator" --faults 0.05 --seed "$i" 150K "$many/s$i.ofx" >/dev/null
  else
    "$generator" --seed "$i" 150K "$many/s$i.ofx" >/dev/null
  fi
done
"$generator" 120M "$large/large.ofx" >/dev/null
declare -A folders=([many]=$many [large]=$large)
declare -A arguments=([many]="-j 8 --dir $many" [large]="$large/large.ofx")
declare -A duration clean_status
for kind in many large; do
  start=$(now_ms)
  clean_status[$kind]=0
  # shellcheck disable=SC2086
  "$program" ${arguments[$kind]} >/dev/null 2>&1 || clean_status[$kind]=$?
  duration[$kind]=$(($(now_ms) - start))
  mkdir -p "$work/clean-$kind"
  find "${folders[$kind]}" -maxdepth 1 -type f \( -name '*.OR1' -o -name '*.TR1' -o -name '*.OUT' \) \
    -exec cp {} "$work/clean-$kind/" \;
  hashes "$work/clean-$kind" >"$work/clean-$kind.hashes"
  [ -s "$work/clean-$kind.hashes" ] || { echo "chaos: the clean $kind run wrote no output"; exit 2; }
  left=$(strays "${folders[$kind]}")
  [ -z "$left" ] || fail "clean $kind run left: $left"
done
echo "chaos: clean runs ${duration[many]} ms (200 files, -j 8) and ${duration[large]} ms (120 MB)"

# Rounds of a random signal at a random moment, until the time is up.
signals=(INT TERM HUP QUIT PIPE KILL INT2)
rounds=0
ended=0
deadline=$(($(now_ms) + seconds * 1000))
while [ "$(now_ms)" -lt "$deadline" ]; do
  rounds=$((rounds + 1))
  kind=$([ $((RANDOM % 3)) = 0 ] && echo large || echo many)
  folder=${folders[$kind]}
  signal=${signals[$((RANDOM % ${#signals[@]}))]}
  delay=$((RANDOM % (duration[$kind] * 12 / 10 + 1)))
  plant "$kind" "$rounds"
  # shellcheck disable=SC2086
  status=$(run_and_end "$signal" "$delay" ${arguments[$kind]})
  what="round $rounds ($kind, SIG$signal after $delay ms)"
  expected=$((128 + $(signal_number "$signal")))
  if [ "$status" = "$expected" ]; then
    ended=$((ended + 1))
  elif [ "$status" != "${clean_status[$kind]}" ]; then
    fail "$what: exit status $status, neither $expected nor the clean run's ${clean_status[$kind]}"
  fi
  if [ "$signal" = KILL ]; then
    check "$folder" "$what" yes
    # The next run writes the same targets and takes the killed run's
    # temporary files away.
    # shellcheck disable=SC2086
    "$program" ${arguments[$kind]} >/dev/null 2>&1 || true
    LC_ALL=C sort -o "$work/allowed" "$work/clean-$kind.hashes"
    check "$folder" "$what, then a whole run" no
  else
    check "$folder" "$what" no
  fi
done
echo "chaos: $rounds rounds, $ended of them ended by their signal"

# A full disk: a small tmpfs holding a few statements and little room.
full=$work/full
mkdir -p "$full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m tmpfs "$full" 2>/dev/null; then
  mounted=$full
  roomy=$work/roomy
  mkdir -p "$roomy"
  for i in 1 2 3 4 5 6; do
    "$generator" --faults 0.05 --seed "$i" 60K "$roomy/f$i.ofx" >/dev/null
    cp "$roomy/f$i.ofx" "$full/"
  done
  "$program" -j 4 --dir "$roomy" >/dev/null 2>&1 || true
  # Room for some outputs, not all.
  dd if=/dev/zero of="$full/.filler" bs=4k 2>/dev/null || true
  truncate -s -150k "$full/.filler" 2>/dev/null || rm -f "$full/.filler"
  for round in 1 2 3; do
    status=0
    "$program" -j 4 --dir "$full" >/dev/null 2>&1 || status=$?
    case $status in 0|1|2) ;; *) fail "disk full, run $round: exit status $status" ;; esac
    left=$(strays "$full" | grep -vx '.filler' || true)
    [ -z "$left" ] || fail "disk full, run $round: left $left"
    # The .OR1 and .TR1 that fitted are whole: the bytes of a run with room.
    # (An .OUT may say that a parser output could not be written.)
    for output in "$full"/*.OR1 "$full"/*.TR1; do
      [ -e "$output" ] || continue
      cmp -s "$output" "$roomy/$(basename "$output")" ||
        fail "disk full, run $round: $(basename "$output") differs from a run with room"
    done
    # Less room each time.
    [ -e "$full/.filler" ] && truncate -s +50k "$full/.filler" 2>/dev/null || true
  done
  echo "chaos: disk full on a tmpfs of 1 MiB: $(hashes "$full" | wc -l) outputs written in the last run"
else
  echo "chaos: disk-full part skipped: no tmpfs could be mounted (needs root and the right to mount)"
fi

if [ "$failures" -gt 0 ]; then
  echo "chaos: $failures failure(s)"
  exit 1
fi
echo "chaos: passed"
