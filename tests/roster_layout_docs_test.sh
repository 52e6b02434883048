#!/usr/bin/env bash
# The README, both man pages, 'attendance-cli check --help' and the launcher's set-up note describe
# the roster's fields alike, counted the same way.
#   roster_layout_docs_test.sh SOURCE_DIR ATTENDANCE_CLI
set -euo pipefail
source_dir=$1
cli=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

layout='name (1), ID (2), lecture group 1-4 (3), lab group A-D (4), module codes (5 to 12), strand E, CP or C (13)'
reading='The reports read the module codes from fields 5 to 12'

# The text on one line: man escapes and dashes made plain, the shell quoting of the note taken off, spaces folded.
flatten() {
  sed -e 's/\\(en/-/g' -e 's/–/-/g' -e "s/^ *'//; s/' *\\\\\$//; s/^ *//" | tr '\n' ' ' | tr -s ' '
}

check() {
  local name=$1 text
  text=$(flatten)
  grep -qiF -- "$layout" <<<"$text" || fail "$name does not give the roster's fields as: $layout"
  grep -qiF -- "$reading" <<<"$text" || fail "$name does not say where the reports read the module codes"
}

check README.md <"$source_dir/README.md"
check attendance.1 <"$source_dir/docs/man/attendance.1"
check attendance-cli.1 <"$source_dir/docs/man/attendance-cli.1"
"$cli" check --help | check "attendance-cli check --help"
check "the launcher's set-up note" <"$source_dir/packaging/attendance-class"
echo "PASS"
