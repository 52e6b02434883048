# A class folder on a share that others can write to, driven through the window as a lecturer would:
# for each hostile state of the folder, what the lecturer sees (an alert or none) and that nothing
# outside the folder changes, whatever the links in it point at.
source "$(dirname "$0")/lib.sh"

outside=$(mktemp -d "${TMPDIR:-/tmp}/attendance-e2e-outside.XXXXXX")
trap 'rm -rf "$outside"; cleanup' EXIT

ann='Ann Lee,S1001,1,C,EE401,C'
cy='Cy Dunn,S1003,2,C,EE401,E'

start_roll_call() {
  click_widget 888 95 120 20    # roll-call "Module Number"
  type_text EE401
  click_widget 951 240 27 27    # lab "C"
  click_widget 888 375 120 40   # "Start Roll Call"
}
present() { click_widget 160 600 27 27; }
late() { click_widget 360 600 27 27; }
# Presses sooner than 300 ms after a student appears are taken for a double click.
next() { sleep 0.4; click_widget 555 640 120 40; }
module_report() {
  click_widget 888 525 120 20   # report "Module Number"
  type_text EE401
  click_widget 888 550 120 20   # "Get Module Report"
}

# Prints the program's visible windows other than the main one: the alerts on screen.
alerts() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" || true
}

# Checks that an alert is on screen (waiting up to 3 seconds), then dismisses it with Escape.
expect_alert() {
  local alert=
  for _ in $(seq 30); do
    alert=$(alerts | head -n 1)
    [ -n "$alert" ] && break
    sleep 0.1
  done
  [ -n "$alert" ] || fail "$row: no alert"
  xdotool windowfocus "$alert" key Escape
  sleep 0.3
  [ -z "$(alerts)" ] || fail "$row: the alert did not go away"
}

expect_no_alert() {
  sleep 0.3
  [ -z "$(alerts)" ] || fail "$row: an alert appeared"
}

# Ends the program with "Exit"; every earlier press has been handled once it has ended.
finish() {
  click_widget 888 692 120 40
  expect_exit_status 0
}

# Checks that the outside file still holds its original bytes.
expect_outside_unchanged() {
  cmp -s "$outside/target.txt" <(printf 'the lecturer'"'"'s own file\n') || fail "$row: the file outside the folder changed"
}

# Each row: a fresh folder with the roster, a file outside it, the hostile state, then the lecturer.
fresh_folder() {
  row=$1
  rm -rf "${work:?}"/* "${outside:?}"/*
  printf '%s\r\n' "$ann" "$cy" >"$work/studentList.txt"
  printf 'the lecturer'"'"'s own file\n' >"$outside/target.txt"
}

# The log a link to a file outside: the mark gives an alert and nothing is appended there.
fresh_folder 'AttendanceRecord.txt linked outside'
ln -s "$outside/target.txt" "$work/AttendanceRecord.txt"
start_program
start_roll_call
present
next
expect_alert
finish
expect_outside_unchanged
[ -L "$work/AttendanceRecord.txt" ] || fail "$row: the link was removed"

# A report file a link to a file outside: the report replaces the link, without an alert.
fresh_folder 'ModuleReport.xls linked outside'
printf 'S1001,EE401,1\r\n' >"$work/AttendanceRecord.txt"
printf 'EE401,3\r\n' >"$work/modulesTotal.txt"
ln -s "$outside/target.txt" "$work/ModuleReport.xls"
start_program
module_report
expect_no_alert
finish
expect_outside_unchanged
[ -f "$work/ModuleReport.xls" ] && [ ! -L "$work/ModuleReport.xls" ] || fail "$row: the link was not replaced by the report"
grep -qF S1001 "$work/ModuleReport.xls" || fail "$row: the report does not list the student"

# The class list a dangling link: the roll call runs and nothing is made at the link's target.
fresh_folder 'generateList1.txt dangling'
ln -s "$outside/missing.txt" "$work/generateList1.txt"
start_program
start_roll_call
expect_no_alert
present
next
wait_for_text AttendanceRecord.txt 'S1001,EE401,1'
finish
[ ! -e "$outside/missing.txt" ] || fail "$row: a file was made at the link's target"
expect_outside_unchanged

# The roll-call display file a named pipe with no reader: the roll call goes on, each student within
# seconds, and the pipe stays as it was.
fresh_folder 'try.txt a named pipe'
mkfifo "$work/try.txt"
start_program
start_roll_call
present
next
wait_for_text AttendanceRecord.txt 'S1001,EE401,1'
late
next
wait_for_text AttendanceRecord.txt 'S1003,EE401,3'
finish
[ -p "$work/try.txt" ] || fail "$row: the pipe was replaced"
expect_outside_unchanged

# A roster saved with a UTF-8 byte-order mark: the first student is marked under the right ID.
fresh_folder 'studentList.txt with a byte-order mark'
printf '\xef\xbb\xbf%s\r\n%s\r\n' "$ann" "$cy" >"$work/studentList.txt"
start_program
start_roll_call
expect_no_alert
present
next
late
next
wait_for_text AttendanceRecord.txt 'S1003'
finish
expect_file AttendanceRecord.txt 'S1001,EE401,1\r\nS1003,EE401,3\r\n'
expect_outside_unchanged
echo "PASS"
