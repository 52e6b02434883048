# 1. A roll call killed (SIGKILL) at its 7th student is continued by a new run of the program: "Start
#    Roll Call" asks whether to continue in a dialog that fits a screen 1024 pixels wide, Enter
#    continues at the 7th student, and once the list is done every student of the class is marked
#    exactly once, in one roll call of the journal.
# 2. A roll call killed after three marks is started again: its three marks leave the log and the
#    journal, the old log is kept, and the new roll call's marks follow.
# 3. Backspace asks to undo the last mark, and Enter takes it back.
#   continue_roll_call.sh PROGRAM [SCREENSHOT]   SCREENSHOT: a PNG of the screen while the question shows
source "$(dirname "$0")/lib.sh"
roster=$(realpath "$(dirname "$0")/../../data/sample/studentList.txt")
screenshot=${2:-}
cp "$roster" "$work/studentList.txt"

# Lab group A of module MA201 in the sample class, in roster order.
mapfile -t names < <(awk -F, '$4 == "A" { print $1 }' "$roster")
mapfile -t ids < <(awk -F, '$4 == "A" { print $2 }' "$roster")
[ "${#ids[@]}" -ge 8 ] || fail "the sample class has only ${#ids[@]} students in lab A"

start_lab_a() {
  click_widget 888 95 120 20    # roll-call "Module Number"
  type_text MA201
  click_widget 875 240 27 27    # lab "A"
  click_widget 888 375 120 40   # "Start Roll Call"
}
next() { sleep 0.2; click_widget 555 640 120 40; }
# Kills the program, starts it again, starts the same roll call and sets $question to the dialog that
# asks whether to continue (or fails with the text given).
restart_and_ask() {
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  start_program
  start_lab_a
  sleep 0.5
  question=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" | head -n 1) || true
  [ -n "$question" ] || fail "$1"
}

start_program
start_lab_a
click_widget 160 600 27 27      # "Present"
for _ in 1 2 3 4 5 6; do next; done
for _ in $(seq 100); do
  grep -qF -- "${ids[6]}" "$work/try.txt" && break
  sleep 0.1
done
grep -qF -- "${ids[6]}" "$work/try.txt" || fail "the 7th student was never shown"
restart_and_ask "no question at Start Roll Call"
width=$(xdotool getwindowgeometry "$question" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
[ -n "$width" ] && [ "$width" -le 1024 ] || fail "the question is ${width:-?} pixels wide"
[ -z "$screenshot" ] || import -window root "$screenshot"
press Return
click_widget 160 600 27 27      # "Present"
for _ in $(seq 7 "${#ids[@]}"); do next; done
next                            # past the end of the list: nothing more
click_widget 888 692 120 40
expect_exit_status 0

expect_file AttendanceRecord.txt "$(for id in "${ids[@]}"; do printf '%s,MA201,1\\r\\n' "$id"; done)"
[ "$(cut -d, -f1 "$work/RollCallJournal.txt" | sort -u | wc -l)" -eq 1 ] || fail "the journal holds more than one roll call"
[ "$(cut -d, -f4,5 "$work/RollCallJournal.txt")" = "$(for i in "${!ids[@]}"; do echo "$((i + 1)),${ids[$i]}"; done)" ] ||
  fail "the journal's places and IDs: $(cut -d, -f4,5 "$work/RollCallJournal.txt" | tr '\n' ' ')"
full_class=$(cat "$work/AttendanceRecord.txt")
full_journal=$(cat "$work/RollCallJournal.txt")

# 2. Three students marked Absent, the program killed, the roll call started again.
sleep 1   # a start time of its own, to the second
start_program
start_lab_a
click_widget 260 600 27 27      # "Absent"
for _ in 1 2 3; do next; done
sleep 0.3
[ "$(grep -c ',MA201,2' "$work/AttendanceRecord.txt")" -eq 3 ] || fail "the three Absent marks were not written"
restart_and_ask "no question at the second Start Roll Call"
press shift+Tab                 # from "Continue" to "Start again"
press space
sleep 0.5
[ "$(cat "$work/AttendanceRecord.txt")" = "$full_class" ] || fail "starting again left the Absent marks in the log"
[ "$(cat "$work/RollCallJournal.txt")" = "$full_journal" ] || fail "starting again left their journal lines"
grep -c ',MA201,2' "$work/AttendanceRecord.txt.bak" | grep -qx 3 || fail "the old log was not kept"
click_widget 360 600 27 27      # "Late"
next
next

# 3. Backspace, and Enter in its question, takes back the second Late mark; the first stays.
sleep 0.3
press BackSpace
sleep 0.3
question=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" | head -n 1) || true
[ -n "$question" ] || fail "no question at Backspace"
press Return
sleep 0.3
click_widget 888 692 120 40
expect_exit_status 0
expect_file AttendanceRecord.txt "$(for id in "${ids[@]}"; do printf '%s,MA201,1\\r\\n' "$id"; done)${ids[0]},MA201,3\\r\\n"
[ "$(wc -l < "$work/RollCallJournal.txt")" -eq $((${#ids[@]} + 1)) ] || fail "the journal is out of step with the log"
echo "PASS"
