# F2 in the real roll-call window during a roll call: Attendance Tools, the program built beside it,
# opens on the same class folder as a window of its own (twice pressed, one window), and the roll
# call goes on to the end with every mark in the log.
#   tools_from_roll_call.sh ROLL_CALL_PROGRAM [SCREENSHOT_DIR]
source "$(dirname "$0")/lib.sh"
screenshots=${2:-}
roster=$(realpath "$(dirname "$0")/../../data/sample/studentList.txt")
desktop_entry="$(dirname "$0")/../../packaging/attendance-tools.desktop"
tools_pid=
trap '[ -n "$tools_pid" ] && kill "$tools_pid" 2>/dev/null; cleanup' EXIT

# Lab group A of module MA201 in the sample class, in roster order.
mapfile -t ids < <(awk -F, '$4 == "A" { print $2 }' "$roster")
[ "${#ids[@]}" -ge 3 ] || fail "the sample class has only ${#ids[@]} students in lab A"
shown() {
  wait_for_text try.txt "${ids[$1]}"
  sleep 0.35
}
present_and_next() {
  click_widget 160 600 27 27    # "Present"
  sleep 0.2
  click_widget 555 640 120 40   # "Next"
}

cp "$roster" "$work/studentList.txt"
start_program
click_widget 888 95 120 20      # roll-call "Module Number"
type_text MA201
click_widget 875 240 27 27      # lab "A"
click_widget 888 375 120 40     # "Start Roll Call"
shown 0
present_and_next
shown 1

xdotool mousemove 300 300       # without a window manager, keys go to the window under the pointer
sleep 0.2
xdotool key F2 F2
# The title of Attendance Tools on this test's folder, whose name no other folder has.
tools_name="^Attendance Tools .*$(basename "$work")\$"
tools=$(timeout 20 xdotool search --sync --onlyvisible --name "$tools_name") ||
  fail "no Attendance Tools window appeared"
tools=$(head -n 1 <<<"$tools")
tools_pid=$(xdotool getwindowpid "$tools")
[ "$(readlink "/proc/$tools_pid/exe")" = "$(dirname "$program")/attendance-tools" ] ||
  fail "the window is not the attendance-tools beside the roll call: $(readlink "/proc/$tools_pid/exe")"
[ "$(readlink "/proc/$tools_pid/cwd")" = "$(realpath "$work")" ] ||
  fail "Attendance Tools works on $(readlink "/proc/$tools_pid/cwd"), not the roll call's folder"
title=$(xdotool getwindowname "$tools")
[[ $title == *"$(realpath "$work")" ]] || fail "the window's title does not show the class folder: $title"
class=$(xprop -id "$tools" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "attendance-tools", "Attendance-tools"' ] || fail "the window's class: $class"
grep -qx 'StartupWMClass=Attendance-tools' "$desktop_entry" || fail "the menu entry does not name the window's class"

# Out of the way of the roll call's layout, as a window manager would place it beside.
xdotool windowmove "$tools" 1030 740
sleep 2.5   # past the time in which a second press would start another window
[ "$(xdotool search --onlyvisible --name "$tools_name" | wc -l)" -eq 1 ] ||
  fail "a key pressed twice opened more than one Attendance Tools window"
kill -0 "$pid" 2>/dev/null || fail "the roll-call window ended"
if [ -n "$screenshots" ]; then
  mkdir -p "$screenshots"
  import -window root "$screenshots/tools-from-roll-call.png"
fi

# The roll call goes on at the second student, to the end of the list.
for i in $(seq 1 $((${#ids[@]} - 1))); do
  shown "$i"
  present_and_next
done
click_widget 888 692 120 40     # "Exit"
expect_exit_status 0
expect_file AttendanceRecord.txt "$(for id in "${ids[@]}"; do printf '%s,MA201,1\\r\\n' "$id"; done)"
# Attendance Tools runs on after the roll call's window has ended.
kill -0 "$tools_pid" 2>/dev/null || fail "Attendance Tools ended with the roll call"
kill "$tools_pid"
tools_pid=
echo "PASS"
