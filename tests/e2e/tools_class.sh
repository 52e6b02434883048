# Attendance Tools' Class page on a copy of the sample class, driven from outside: its list of problems
# and warnings, read back through "Copy all" and the clipboard, is what `attendance-cli check` prints;
# a student added to the roster outside the window shows after "Check again"; the page is pictured at
# the window's first size and at its smallest, 720x480.
#   tools_class.sh PROGRAM [SCREENSHOT_DIR]   PROGRAM: attendance-tools, with attendance-cli beside it
source "$(dirname "$0")/lib.sh"
cli=$(dirname "$program")/attendance-cli
sample=$(realpath "$(dirname "$0")/../../data/sample")
dir=${2:-}
cp "$sample"/* "$work/"
[ -z "$dir" ] || mkdir -p "$dir"

# Presses "Copy all" until the clipboard holds what `attendance-cli check` prints now (10 seconds at most):
# until the page has read the folder, the button only says that the check is under way. With a key
# (F5, "Check again"), presses it first and again every second, as a key pressed while a loaded
# machine was busy may not have reached the window.
expect_copy_equals_check() {
  local expected copied= again=${2:-} tries=0
  expected=$(cd "$work" && "$cli" check) || true
  [ -n "$expected" ] || fail "attendance-cli check printed nothing"
  for _ in $(seq 50); do
    [ -n "$again" ] && [ $((tries++ % 5)) -eq 0 ] && press "$again"
    press alt+c                # "Copy all"
    copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || copied=
    [ "$copied" = "$expected" ] && return 0
    sleep 0.2
  done
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$copied") >&2 || true
  fail "${1}: the Class page's list differs from attendance-cli check's"
}

start_program
# The keys go to the window under the pointer.
xdotool mousemove --window "$window" 500 20
expect_copy_equals_check "on opening"
grep -q "40 students" <(cd "$work" && "$cli" check || true) || fail "the sample class is not the one this test knows"
[ -z "$dir" ] || import -window root "$dir/tools-class.png"

# A student added outside the window (the roster synced from a colleague) shows after "Check again".
printf 'Zoe Quinn,S24999,2,B,PR201,CP\r\n' >>"$work/studentList.txt"
expect_copy_equals_check "after Check again" F5
grep -q "41 students" <(xclip -o -selection clipboard) || fail "the added student is not counted"

# The smallest size the window allows: the page still shows both lists and their buttons.
xdotool windowsize "$window" 720 480
sleep 0.5
[ -z "$dir" ] || import -window root "$dir/tools-class-720x480.png"

# Reading the folder changed no file of it but the roster the test appended to.
printf 'Zoe Quinn,S24999,2,B,PR201,CP\r\n' | cat "$sample/studentList.txt" - | cmp -s - "$work/studentList.txt" ||
  fail "studentList.txt changed"
for file in AttendanceRecord.txt modulesTotal.txt; do
  cmp -s "$sample/$file" "$work/$file" || fail "$file changed"
done
expect_only_files AttendanceRecord.txt modulesTotal.txt studentList.txt
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "tools_class: passed"
