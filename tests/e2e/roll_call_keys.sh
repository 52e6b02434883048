# The roll call as a lecturer's hands make it: a double click on "Next" marks one student only; a
# whole roll call of the sample class from the keyboard alone writes the log that clicks write; a
# second window started in the same folder does not change the class that the first one calls; and
# the roll call starts from the keyboard alone, without a click.
source "$(dirname "$0")/lib.sh"
roster=$(realpath "$(dirname "$0")/../../data/sample/studentList.txt")

# Lab group A of module MA201 in the sample class, in roster order.
mapfile -t ids < <(awk -F, '$4 == "A" { print $2 }' "$roster")
[ "${#ids[@]}" -ge 8 ] || fail "the sample class has only ${#ids[@]} students in lab A"
status_keys=(1 2 3 4)
status_boxes=('160 600 27 27' '260 600 27 27' '360 600 27 27' '460 600 27 27')

start_lab_a() {
  click_widget 888 95 120 20    # roll-call "Module Number"
  type_text MA201
  click_widget 875 240 27 27    # lab "A"
  click_widget 888 375 120 40   # "Start Roll Call"
}

# A lecturer looks at each student before pressing "Next".
next() { sleep 0.2; click_widget 555 640 120 40; }

# Waits until the student at place I of the list is on screen (echoed to try.txt), and a little longer:
# "Next" pressed too soon after a student appears is taken for a double press, and a slow machine can
# show a student later than the clicks that the test sends blind.
shown() {
  wait_for_text try.txt "${ids[$1]}"
  sleep 0.35
}

# The log of the whole class marked with statuses 1, 2, 3, 4, 1, 2... in list order.
expected_log() {
  local i
  for i in "${!ids[@]}"; do printf '%s,MA201,%s\\r\\n' "${ids[$i]}" "${status_keys[$((i % 4))]}"; done
}

fresh_folder() {
  rm -rf "${work:?}"/*
  cp "$roster" "$work/studentList.txt"
}

# 1. The whole class by clicks, with a double click (two clicks 120 ms apart) on "Next" at the first student.
fresh_folder
start_program
start_lab_a
shown 0
click_widget ${status_boxes[0]}
sleep 0.2
xdotool mousemove 615 660 click --repeat 2 --delay 120 1
sleep 0.3
for i in "${!ids[@]}"; do
  [ "$i" -eq 0 ] && continue
  shown "$i"
  click_widget ${status_boxes[$((i % 4))]}
  next
done
click_widget 888 692 120 40   # "Exit"
expect_exit_status 0
expect_file AttendanceRecord.txt "$(expected_log)"
by_clicks=$(cat "$work/AttendanceRecord.txt")

# 2. The same roll call with the keyboard alone once it has started: a status key, then Enter or Space.
fresh_folder
start_program
start_lab_a
for i in "${!ids[@]}"; do
  shown "$i"
  press "${status_keys[$((i % 4))]}"
  sleep 0.2
  if [ $((i % 2)) -eq 0 ]; then press Return; else press space; fi
done
click_widget 888 692 120 40
expect_exit_status 0
[ "$(cat "$work/AttendanceRecord.txt")" = "$by_clicks" ] || fail "the keyboard's log differs from the clicks' log"

# 3. Enter held down for 1.5 s repeats itself about 20 times: the first student is marked, the students
#    after are not run through.
fresh_folder
start_program
start_lab_a
press 1
sleep 0.4
xdotool keydown Return
sleep 1.5
xdotool keyup Return
sleep 0.3
click_widget 888 692 120 40
expect_exit_status 0
expect_file AttendanceRecord.txt "${ids[0]},MA201,1\\r\\n"

# 4. A second window in the same folder starts its own roll call (MA201, lecture group 2) while the
#    first is at its second student: the first goes on through its own class. Without a window manager
#    the first full-screen window keeps the keyboard, so the second gets its module number pasted: a
#    double click selects the first window's, a middle click pastes it into the second's.
fresh_folder
start_program
first=$pid
start_lab_a
click_widget ${status_boxes[0]}
next
lab_a_list=$(cat "$work/generateList1.txt")
xdotool mousemove 948 105 click --repeat 2 --delay 80 1   # selects MA201 in the first window
sleep 0.3
(cd "$work" && exec "$program") &
second=$!
timeout 20 xdotool search --sync --onlyvisible --pid "$second" >/dev/null || fail "the second window did not appear"
sleep 0.5
xdotool mousemove 948 105 click 2   # pastes it into the second window's roll-call "Module Number"
sleep 0.2
click_widget 915 155 27 27    # lecture group "2"
click_widget 888 375 120 40
for _ in $(seq 50); do
  [ "$(cat "$work/generateList1.txt")" != "$lab_a_list" ] && break
  sleep 0.1
done
[ "$(cat "$work/generateList1.txt")" != "$lab_a_list" ] || fail "the second window did not write its class list"
grep -q "^[^,]*,[^,]*,2,.*MA201" "$work/generateList1.txt" || fail "the second window wrote another class"
kill -9 "$second"
wait "$second" 2>/dev/null || true
sleep 0.3
for i in $(seq 1 $((${#ids[@]} - 1))); do
  shown "$i"
  next
done
next    # past the end of the list: nothing more
click_widget 888 692 120 40
pid=$first
expect_exit_status 0
expect_file AttendanceRecord.txt "$(for id in "${ids[@]}"; do printf '%s,MA201,1\\r\\n' "$id"; done)"
# 5. From start-up to the first student without a click: the module typed into the roll-call "Module
#    Number", which has the keyboard from the start; Tab to lecture group 1, Down to lab A, Enter to
#    choose it, Enter to press "Start Roll Call"; then a status key and Enter mark the first student.
fresh_folder
start_program
xdotool mousemove 300 300   # the pointer rests over the window: without a window manager, keys go there
sleep 0.2
type_text MA201
for key in Tab Down Return Return; do press "$key"; done
[ -s "$work/generateList1.txt" ] || fail "the keyboard did not start the roll call"
sleep 0.4
press 1
press Return
click_widget 888 692 120 40
expect_exit_status 0
expect_file AttendanceRecord.txt "${ids[0]},MA201,1\\r\\n"

echo "PASS"
