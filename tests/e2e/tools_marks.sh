# The Marks page of attendance-tools driven from outside while the roll-call window, in another
# process, goes on marking the same class: a mark removed through the page's confirmation between two
# marks of the roll call, and the log, the journal, the backup and the audit file checked afterwards.
#   tools_marks.sh ATTENDANCE_TOOLS ATTENDANCE [SCREENSHOT_DIR]
source "$(dirname "$0")/lib.sh"
roll_call_program=$(realpath "$2")
shots=${3:-}

ann='Ann Lee,S1001,1,C,EE401,EE402,C'
bob='Bob Ray,S1002,2,B,EE402,CP'
cy='Cy Dunn,S1003,2,C,EE401,E'
dee='Dee Fox,S1004,3,C,EE401,EE403,C'
printf '%s\r\n' "$ann" "$bob" "$cy" "$dee" >"$work/studentList.txt"
# Two marks of an earlier term, made before the journal was kept.
printf 'S1002,EE402,2\r\nS1004,EE403,2\r\n' >"$work/AttendanceRecord.txt"

roll_pid=
stop_roll_call() { [ -n "$roll_pid" ] && kill -9 "$roll_pid" 2>/dev/null || true; }
trap 'stop_roll_call; cleanup' EXIT

# The roll call of module EE401, lab group C, in the roll-call window (as in roll_call.sh).
(cd "$work" && exec "$roll_call_program") &
roll_pid=$!
roll_window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$roll_pid" | head -n 1) ||
  fail "the roll-call window did not appear"
sleep 0.5
roll_call() { xdotool windowraise "$roll_window"; sleep 0.2; }
roll_call
click_widget 888 95 120 20    # "Module Number"
type_text EE401
click_widget 951 240 27 27    # lab "C"
click_widget 888 375 120 40   # "Start Roll Call"
click_widget 160 600 27 27    # Present
sleep 0.2
click_widget 555 640 120 40   # "Next": Ann's mark is written
wait_for_text AttendanceRecord.txt 'S1001,EE401,1'

# Attendance Tools on the same folder, its window at the top left of the screen.
start_program
tools_window=$window
xdotool windowmove "$tools_window" 0 0
sleep 0.3
tools() { xdotool windowraise "$tools_window"; sleep 0.2; }
# Clicks window coordinates X Y of the tools window.
tools_click() { xdotool mousemove --window "$tools_window" "$1" "$2" click 1; sleep 0.3; }
tools
tools_click 401 58            # the "Marks" tab
tools_click 208 165           # the first row: line 1, Bob's mark of EE402
tools_click 749 615           # "Remove selected..."
dialog=
for _ in $(seq 50); do
  dialog=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$tools_window" | head -n 1) && [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || { [ -n "$shots" ] && import -window root "$shots/tools-marks-failed.png"; fail "the confirmation did not appear"; }
[ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/tools-marks-confirm.png"

# While the confirmation is open, the roll call marks Cy late.
roll_call
click_widget 360 600 27 27    # Late
sleep 0.2
click_widget 555 640 120 40   # "Next": Cy's mark is written
wait_for_text AttendanceRecord.txt 'S1003,EE401,3'

# The lecturer confirms: the removal carries over the mark appended since the page read the log.
xdotool windowraise "$dialog"
sleep 0.2
xdotool mousemove --window "$dialog" 582 395 click 1   # "Remove"
wait_for_file "$work/AttendanceCorrections.csv" "the removal was not made"
sleep 0.5
[ -n "$shots" ] && { tools; import -window root "$shots/tools-marks.png"; }

# The roll call goes on: Dee present, then "Exit".
roll_call
click_widget 160 600 27 27
sleep 0.2
click_widget 555 640 120 40
wait_for_text AttendanceRecord.txt 'S1004,EE401,1'
click_widget 888 692 120 40   # "Exit"
for _ in $(seq 100); do kill -0 "$roll_pid" 2>/dev/null || break; sleep 0.1; done
wait "$roll_pid" || fail "the roll-call window exited with $?"
roll_pid=

expect_file AttendanceRecord.txt 'S1004,EE403,2\r\nS1001,EE401,1\r\nS1003,EE401,3\r\nS1004,EE401,1\r\n'
expect_file AttendanceRecord.txt.bak 'S1002,EE402,2\r\nS1004,EE403,2\r\nS1001,EE401,1\r\nS1003,EE401,3\r\n'
[ "$(grep -c ',EE401,' "$work/RollCallJournal.txt")" -eq 3 ] || fail "the journal lost a line of the roll call"
grep -q ',1,S1002,EE402,Absent,removed' "$work/AttendanceCorrections.csv" ||
  fail "the audit file does not tell of the removal: $(cat "$work/AttendanceCorrections.csv")"

# The page at the window's smallest size.
if [ -n "$shots" ]; then
  tools
  xdotool windowsize "$tools_window" 720 480
  sleep 0.5
  import -window root "$shots/tools-marks-small.png"
fi
kill "$pid" 2>/dev/null || true
echo "PASS"
