#!/usr/bin/env bash
# Times two commands against each other: A and B run in turn (A B A B ...)
# RUNS times each after one warm-up run of each, and the script prints each
# command's median, least and greatest wall time and the median of the
# pair-by-pair ratio A/B, with its least and greatest. Taking the ratio pair
# by pair keeps it honest while the machine's speed drifts; quote medians,
# since one slow or lucky run says little on a shared machine.
#
#   bash scripts/ab-time.sh [-n RUNS] 'COMMAND_A' 'COMMAND_B'
#
# Each command is one string run by sh -c, its output thrown away; its exit
# status (the warm-up's) is printed, not judged, since a program may exit
# non-zero by design. RUNS is 5 unless given.
set -euo pipefail

runs=5
if [ "${1:-}" = "-n" ]; then
  runs=$2
  shift 2
fi
if [ $# -ne 2 ] || ! [ "$runs" -ge 1 ] 2>/dev/null; then
  sed -n '2,13p' "$0"
  exit 64
fi
a=$1
b=$2

# Runs a command once; prints its wall time in seconds and its exit status.
time_once() {
  local start end status=0
  start=$(date +%s%N)
  sh -c "$1" >/dev/null 2>&1 || status=$?
  end=$(date +%s%N)
  awk -v ns="$(( end - start ))" -v status="$status" 'BEGIN { printf "%.6f %d\n", ns / 1e9, status }'
}

# The median, least and greatest of the numbers on standard input.
summary() {
  sort -g | awk '{ v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
          printf "median %.4f  min %.4f  max %.4f\n", m, v[1], v[NR] }'
}

read -r _ status_a < <(time_once "$a")
read -r _ status_b < <(time_once "$b")
times_a=()
times_b=()
ratios=()
for ((run = 0; run < runs; ++run)); do
  read -r ta _ < <(time_once "$a")
  read -r tb _ < <(time_once "$b")
  times_a+=("$ta")
  times_b+=("$tb")
  ratios+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.6f\n", x / y }')")
done
echo "A: $a (exit $status_a)"
echo "B: $b (exit $status_b)"
echo "runs: $runs each, in turn, after one warm-up run of each"
printf 'A wall s  %s' "$(printf '%s\n' "${times_a[@]}" | summary)"; echo
printf 'B wall s  %s' "$(printf '%s\n' "${times_b[@]}" | summary)"; echo
printf 'A/B       %s' "$(printf '%s\n' "${ratios[@]}" | summary)"; echo
