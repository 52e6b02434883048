#!/usr/bin/env bash
# Runs the benchmark on tiny class folders with the programs of BUILD_DIR and checks that every case
# ran to a row of the table with a time, a ratio and a peak memory figure.
#   bench_smoke.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

table=$("$here/../scripts/bench" --smoke "$1") || fail "scripts/bench --smoke exited with $?"
echo "$table"

header='| case | input | ours (median) | wc -l (median) | ours / wc -l | mawk (median) | mawk / ours | peak RSS | peak RSS, small input | targets |'
grep -qxF "$header" <<<"$table" || fail "no table header"
number='[0-9]+(\.[0-9]+)?'
for n in 1 2 3 4 5 6 8 9; do
  row=$(grep -E "^\| $n\. " <<<"$table") || fail "no row for case $n"
  mawk_cells="$number ms \| $number"
  [ "$n" -eq 5 ] || [ "$n" -ge 8 ] && mawk_cells='- \| -'
  grep -qE "^\| $n\. [^|]+ \| [0-9]+ (records|roster lines)(, [0-9]+ journal lines)? \| $number ms \| $number ms \| $number \| $mawk_cells \| $number MB \| $number MB \| (met|unmet: [^|]+) \|$" \
    <<<"$row" || fail "case $n: malformed row: $row"
done
[ "$(grep -c '^| [1-689]\. ' <<<"$table")" -eq 8 ] || fail "not exactly one row per case"
for n in 10 11 12; do
  row=$(grep -E "^\| $n\. " <<<"$table") || fail "no row for case $n"
  held="$number ms"
  [ "$n" -eq 10 ] && held='-'
  grep -qE "^\| $n\. [^|]+ \| [0-9]+ records, [0-9]+ journal lines \| $number ms \| $number ms \| $number \| $held \| $number MB \| $number MB \| (met|unmet: [^|(]+) \([^|]+\) \|$" \
    <<<"$row" || fail "case $n: malformed row: $row"
done
photo=$(grep -E "^\| 7\. " <<<"$table") || fail "no row for the photo case"
grep -qE "^\| 7\. [^|]+ \| [^|]+ \| $number ms \| $number ms \| (met|unmet: [^|(]+) \(median <= [0-9]+ ms\) \|$" <<<"$photo" ||
  fail "photo case: malformed row: $photo"
for n in 13 14 15 16; do
  row=$(grep -E "^\| $n\. " <<<"$table") || fail "no row for case $n"
  grep -qE "^\| $n\. [^|]+ \| [0-9]+ records, [0-9]+ journal lines \| $number ms \| $number ms \| $number \| $number MB \| (met|unmet: [^|(]+) \([^|]+\) \|$" \
    <<<"$row" || fail "case $n: malformed row: $row"
done
