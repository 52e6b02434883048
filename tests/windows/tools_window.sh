# attendance-tools.exe under wine: started as the Start-menu entry starts it (no argument, the class
# folder as its working folder) and as F2 starts it (the folder's full path as its argument, here with
# a non-ASCII name), its window comes up on that folder, and Escape closes it with exit status 0.
#   tools_window.sh WINE_RUN TOOLS_PROGRAM SAMPLE_CLASS [SCREENSHOT_DIR]
source "$(dirname "$0")/../e2e/lib.sh"
tools_program=$(realpath "$2")
sample_class=$3
screenshots=${4:-}

# The folder as Windows names it (Z:\...), from wine's own mapping.
windows_path() {
  "$program" winepath -w "$1" 2>/dev/null | tr -d '\r'
}

# Starts the program from FOLDER with the arguments after it, checks that the window shows CLASS_FOLDER
# (as Windows names it) and closes it.
open_and_close() {
  local started_in=$1 class_folder=$2 title expected
  shift 2
  local base=$work
  work=$started_in
  start_program "$tools_program" "$@"
  work=$base
  expected=$(windows_path "$class_folder")
  [ -n "$expected" ] || fail "winepath did not name $class_folder"
  title=$(xdotool getwindowname "$window")
  # Windows compares names without case: the title may give the drive letter or a folder otherwise.
  [ "${title,,}" = "attendance tools — ${expected,,}" ] ||
    fail "the window's title is \"$title\", not that of $expected"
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
echo "PASS"
