# A module number typed in the wrong case selects nobody: "Start Roll Call" shows an alert that says
# so, records nothing and stays usable, and the roll call starts once the module number is put right.
#   empty_class.sh PROGRAM [SCREENSHOT]   SCREENSHOT: a PNG of the screen while the alert shows
source "$(dirname "$0")/lib.sh"
roster=$(realpath "$(dirname "$0")/../../data/sample/studentList.txt")
screenshot=${2:-}
cp "$roster" "$work/studentList.txt"

# The first student of lab group A in the sample class (all of whom take PR201).
first_id=$(awk -F, '$4 == "A" { print $2; exit }' "$roster")
[ -n "$first_id" ] || fail "the sample class has no student in lab A"

# The windows of the program other than the main window: its alerts.
other_windows() { xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" || true; }

start_program
click_widget 888 95 120 20    # roll-call "Module Number"
type_text pr201
click_widget 875 240 27 27    # lab "A"
click_widget 888 375 120 40   # "Start Roll Call"
alert=
for _ in $(seq 50); do
  alert=$(other_windows | head -n 1)
  [ -n "$alert" ] && break
  sleep 0.1
done
[ -n "$alert" ] || fail "no alert at Start Roll Call of a class without students"
sleep 0.3
[ -z "$screenshot" ] || import -window root "$screenshot"
press Return                  # closes the alert
sleep 0.3
[ -z "$(other_windows)" ] || fail "the alert is still open"
for file in AttendanceRecord.txt RollCallJournal.txt try.txt; do
  [ ! -e "$work/$file" ] || fail "$file was written for a class without students"
done
! grep -q "End of List" "$work/generateList1.txt" 2>/dev/null || fail "a class list was written for a class without students"

click_widget 888 95 120 20
press End
for _ in 1 2 3 4 5; do press BackSpace; done
type_text PR201
click_widget 875 240 27 27    # lab "A"
click_widget 888 375 120 40   # "Start Roll Call", usable again
sleep 0.3
[ -z "$(other_windows)" ] || fail "an alert at Start Roll Call of a class with students"
grep -q "End of List" "$work/generateList1.txt" || fail "Start Roll Call did not start the roll call"
click_widget 160 600 27 27    # "Present"
sleep 0.3
click_widget 555 640 120 40   # "Next"
click_widget 888 692 120 40   # "Exit"
expect_exit_status 0
expect_file AttendanceRecord.txt "$first_id,PR201,1\\r\\n"
echo "PASS"
