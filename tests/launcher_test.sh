#!/usr/bin/env bash
# The menu entry's launcher starts the program in the class folder: the one given, the folder of a
# file given, or ~/Attendance, where a first run leaves a note on setting up a class folder.
#   launcher_test.sh LAUNCHER
set -euo pipefail

launcher=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/launcher-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A stand-in for the program beside the launcher, which tells where it was started.
mkdir -p "$scratch/bin" "$scratch/home"
cp "$launcher" "$scratch/bin/attendance-class"
cat >"$scratch/bin/attendance" <<'PROGRAM'
#!/bin/sh
pwd >"$STARTED_IN"
PROGRAM
chmod +x "$scratch/bin/attendance"
export STARTED_IN=$scratch/started-in

mkdir "$scratch/class of 2024"
HOME=$scratch/home "$scratch/bin/attendance-class" "$scratch/class of 2024"
[ "$(cat "$STARTED_IN")" = "$scratch/class of 2024" ] || fail "not started in the folder given: $(cat "$STARTED_IN")"

# A file given, as the menu entry's %f passes it: its folder.
printf 'x\r\n' >"$scratch/class of 2024/studentList.txt"
rm -f "$STARTED_IN"
HOME=$scratch/home "$scratch/bin/attendance-class" "$scratch/class of 2024/studentList.txt"
[ "$(cat "$STARTED_IN")" = "$scratch/class of 2024" ] || fail "not started in the file's folder: $(cat "$STARTED_IN")"
[ ! -e "$scratch/class of 2024/ClassFolderSetup.txt" ] || fail "a note was left in a class folder given"

HOME=$scratch/home "$scratch/bin/attendance-class"
[ -d "$scratch/home/Attendance" ] || fail "~/Attendance was not created"
[ "$(cat "$STARTED_IN")" = "$scratch/home/Attendance" ] || fail "not started in ~/Attendance: $(cat "$STARTED_IN")"
note=$scratch/home/Attendance/ClassFolderSetup.txt
[ -f "$note" ] || fail "the first run in a new ~/Attendance left no note on setting up a class folder"
grep -q 'studentList.txt' "$note" || fail "the note does not tell of the roster"
[ "$(tr -d '\n' <"$note" | tr -cd '\r' | wc -c)" -eq "$(wc -l <"$note")" ] || fail "the note's line breaks are not CR LF"

# A later run, or a note the lecturer changed, keeps the note as it is.
printf 'my own notes\r\n' >"$note"
HOME=$scratch/home "$scratch/bin/attendance-class"
[ "$(cat "$note")" = "$(printf 'my own notes\r')" ] || fail "the note was written over"
rm "$note"
HOME=$scratch/home "$scratch/bin/attendance-class"
[ ! -e "$note" ] || fail "a note was left in an ~/Attendance that was there already"

# A folder that cannot be made stops the launcher before the program starts.
rm -f "$STARTED_IN"
touch "$scratch/a-file"
if HOME=$scratch/home "$scratch/bin/attendance-class" "$scratch/a-file/class" 2>/dev/null; then
  fail "the launcher went on without its folder"
fi
[ ! -e "$STARTED_IN" ] || fail "the program was started outside the class folder"
echo "PASS"
