# Attendance Tools' "Lessons held" page through the real program: a module's total chosen in the table,
# typed over and saved; modulesTotal.txt is compared byte for byte, the old one kept as the .bak.
#   tools_lessons.sh PROGRAM [SCREENSHOT_DIR]   (screenshots tools-lessons.png and tools-lessons-small.png)
source "$(dirname "$0")/lib.sh"
shots=${2:-}

printf 'PR201,10,first term\r\nMA201,12\r\nEE2,32\r\nBAD1,1x\r\n' >"$work/modulesTotal.txt"
for day in 10 11 12; do
  printf '2026-11-%sT09:00:00+01:00,PR201,1,1,S1,1,2026-11-%sT09:00:05+01:00\r\n' "$day" "$day"
  printf '2026-11-%sT11:00:00+01:00,MA201,A,1,S1,1,2026-11-%sT11:00:05+01:00\r\n' "$day" "$day"
done >"$work/RollCallJournal.txt"

# Clicks at X Y of the window (it is not full-screen: window and screen coordinates differ).
click_in_window() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.3
}

screenshot() {
  [ -z "$shots" ] && return 0
  mkdir -p "$shots"
  import -window root "$shots/$1"
}

start_program
click_in_window 323 58    # the "Lessons held" tab
click_in_window 60 192    # the second row, MA201
press Return              # to its total, selected for typing over
type_text 14
press Return
screenshot tools-lessons.png
expect_file modulesTotal.txt 'PR201,10,first term\r\nMA201,12\r\nEE2,32\r\nBAD1,1x\r\n'
click_in_window 929 518   # "Save"
wait_for_text modulesTotal.txt 'MA201,14'
expect_file modulesTotal.txt 'PR201,10,first term\r\nMA201,14\r\nEE2,32\r\nBAD1,1x\r\n'
expect_file modulesTotal.txt.bak 'PR201,10,first term\r\nMA201,12\r\nEE2,32\r\nBAD1,1x\r\n'

# At the window's smallest size every control is still on screen.
xdotool windowsize "$window" 720 480
sleep 0.5
screenshot tools-lessons-small.png
xdotool mousemove --window "$window" 360 20   # the keys go to the window under the pointer
press Escape              # closes the window: nothing is left unsaved, so nothing is asked
expect_exit_status 0
expect_only_files modulesTotal.txt modulesTotal.txt.bak RollCallJournal.txt
echo "PASS"
