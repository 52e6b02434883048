# attendance-tools.exe under wine: started as the Start-menu entry starts it (no argument, the class
# folder as its working folder) and with the folder's full path as its argument (here with a
# non-ASCII name), its window comes up on that folder, and Escape closes it with exit status 0. Then
# F2 in the real attendance.exe during a roll call opens it on the roll call's folder, and the roll
# call goes on.
#   tools_window.sh WINE_RUN TOOLS_PROGRAM ROLL_CALL_PROGRAM SAMPLE_CLASS [SCREENSHOT_DIR]
source "$(dirname "$0")/../e2e/lib.sh"
tools_program=$(realpath "$2")
roll_call_program=$(realpath "$3")
sample_class=$4
screenshots=${5:-}

# The folder as Windows names it (Z:\...), from wine's own mapping.
windows_path() {
  "$program" winepath -w "$1" 2>/dev/null | tr -d '\r'
}

# Checks that the window's title names FOLDER as Windows does.
expect_tools_title() {
  local title expected
  expected=$(windows_path "$2")
  [ -n "$expected" ] || fail "winepath did not name $2"
  title=$(xdotool getwindowname "$1")
  # Windows compares names without case: the title may give the drive letter or a folder otherwise.
  [ "${title,,}" = "attendance tools — ${expected,,}" ] || fail "the window's title is \"$title\", not that of $expected"
}

# Starts the program from FOLDER with the arguments after it, checks that the window shows CLASS_FOLDER
# (as Windows names it) and closes it.
open_and_close() {
  local started_in=$1 class_folder=$2
  shift 2
  local base=$work
  work=$started_in
  start_program "$tools_program" "$@"
  work=$base
  expect_tools_title "$window" "$class_folder"
  if [ -n "$screenshots" ] && [ $# -eq 0 ]; then
    mkdir -p "$screenshots"
    import -window root "$screenshots/tools-windows.png"
  fi
  xdotool mousemove --window "$window" 300 10
  sleep 0.3
  press Escape
  expect_exit_status 0
}

class="$work/Klasse Zoë"
mkdir "$class" "$work/elsewhere"
cp "$sample_class"/* "$class/"
open_and_close "$class" "$class"
open_and_close "$work/elsewhere" "$class" "$(windows_path "$class")"

# F2 during a roll call of lab A of MA201 in the sample class, at its second student.
mapfile -t ids < <(awk -F, '$4 == "A" { print $2 }' "$sample_class/studentList.txt")
shown() {
  local base=$work
  work=$class
  wait_for_text try.txt "${ids[$1]}"
  work=$base
  sleep 0.4
}
present_and_next() {
  click_widget 160 600 27 27    # "Present"
  sleep 0.2
  click_widget 555 640 120 40   # "Next"
}
base=$work
work=$class
start_program "$roll_call_program"
work=$base
click_widget 888 95 120 20      # roll-call "Module Number"
type_text MA201
click_widget 875 240 27 27      # lab "A"
click_widget 888 375 120 40     # "Start Roll Call"
shown 0
present_and_next
shown 1
xdotool mousemove 300 300
sleep 0.2
press F2
tools=$(timeout 30 xdotool search --sync --onlyvisible --name '^Attendance Tools' | head -n 1) ||
  fail "F2 opened no Attendance Tools window"
expect_tools_title "$tools" "$class"
xdotool mousemove --window "$tools" 300 10
sleep 0.3
press Escape
for _ in $(seq 100); do
  [ -z "$(xdotool search --onlyvisible --name '^Attendance Tools')" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^Attendance Tools')" ] || fail "Attendance Tools did not close"
for i in $(seq 1 2); do
  [ "$i" -gt 1 ] && shown "$i"
  present_and_next
done
click_widget 888 692 120 40     # "Exit"
expect_exit_status 0
# The sample's log with the three marks of this roll call after it, and nothing else.
cmp -s "$class/AttendanceRecord.txt" <(cat "$sample_class/AttendanceRecord.txt"
  printf '%s,MA201,1\r\n' "${ids[0]}" "${ids[1]}" "${ids[2]}") ||
  fail "the log is not the sample's with the roll call's three marks: $(tail -n 4 "$class/AttendanceRecord.txt" | od -c)"
echo "PASS"
