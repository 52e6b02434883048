#!/usr/bin/env bash
# The menu entries' launcher starts the roll call, or with --tools Attendance Tools, in the class
# folder: the one given, the folder of a file given, or ~/Attendance, where a first run leaves a note
# on setting up a class folder.
#   launcher_test.sh LAUNCHER
set -euo pipefail

launcher=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/launcher-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Stand-ins for the programs beside the launcher, which tell where they were started.
mkdir -p "$scratch/bin" "$scratch/home"
cp "$launcher" "$scratch/bin/attendance-class"
cat >"$scratch/bin/attendance" <<'PROGRAM'
#!/bin/sh
pwd >"$STARTED_IN"
PROGRAM
cat >"$scratch/bin/attendance-tools" <<'PROGRAM'
#!/bin/sh
echo "tools $# $(pwd)" >"$STARTED_IN"
PROGRAM
chmod +x "$scratch/bin/attendance" "$scratch/bin/attendance-tools"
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

# --tools starts Attendance Tools, with no arguments, where the roll call would start.
for given in "$scratch/class of 2024" "$scratch/class of 2024/studentList.txt"; do
  rm -f "$STARTED_IN"
  HOME=$scratch/home "$scratch/bin/attendance-class" --tools "$given"
  [ "$(cat "$STARTED_IN")" = "tools 0 $scratch/class of 2024" ] ||
    fail "Attendance Tools, given $given, started as: $(cat "$STARTED_IN")"
done

HOME=$scratch/home "$scratch/bin/attendance-class"
[ -d "$scratch/home/Attendance" ] || fail "~/Attendance was not created"
[ "$(cat "$STARTED_IN")" = "$scratch/home/Attendance" ] || fail "not started in ~/Attendance: $(cat "$STARTED_IN")"
note=$scratch/home/Attendance/ClassFolderSetup.txt
[ -f "$note" ] || fail "the first run in a new ~/Attendance left no note on setting up a class folder"
grep -q 'studentList.txt' "$note" || fail "the note does not tell of the roster"
[ "$(tr -d '\n' <"$note" | tr -cd '\r' | wc -c)" -eq "$(wc -l <"$note")" ] || fail "the note's line breaks are not CR LF"

HOME=$scratch/home "$scratch/bin/attendance-class" --tools
[ "$(cat "$STARTED_IN")" = "tools 0 $scratch/home/Attendance" ] ||
  fail "Attendance Tools without a folder started as: $(cat "$STARTED_IN")"

# A later run, or a note the lecturer changed, keeps the note as it is.
printf 'my own notes\r\n' >"$note"
HOME=$scratch/home "$scratch/bin/attendance-class"
[ "$(cat "$note")" = "$(printf 'my own notes\r')" ] || fail "the note was written over"
rm "$note"
HOME=$scratch/home "$scratch/bin/attendance-class"
[ ! -e "$note" ] || fail "a note was left in an ~/Attendance that was there already"

# The first start in a new ~/Attendance may be that of Attendance Tools: it leaves the note too.
rm -r "$scratch/home/Attendance"
HOME=$scratch/home "$scratch/bin/attendance-class" --tools
[ "$(cat "$STARTED_IN")" = "tools 0 $scratch/home/Attendance" ] || fail "not started in a new ~/Attendance"
grep -q 'Attendance Tools' "$note" || fail "the note does not tell of Attendance Tools"

# A folder that cannot be made stops the launcher before the program starts.
rm -f "$STARTED_IN"
touch "$scratch/a-file"
if HOME=$scratch/home "$scratch/bin/attendance-class" "$scratch/a-file/class" 2>/dev/null; then
  fail "the launcher went on without its folder"
fi
[ ! -e "$STARTED_IN" ] || fail "the program was started outside the class folder"
echo "PASS"
