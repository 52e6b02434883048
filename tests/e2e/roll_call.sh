# A whole roll call through the window: module number, group, "Start Roll Call", a status and "Next"
# through the list, then "Exit"; and a roll call ended by SIGKILL, which must keep every mark made.
source "$(dirname "$0")/lib.sh"

ann='Ann Lee,S1001,1,C,EE401,EE402,C'
bob='Bob Ray,S1002,2,B,EE402,CP'
cy='Cy Dunn,S1003,2,C,EE401,E'
dee='Dee Fox,S1004,3,C,EE401,EE403,C'

# A 2 x 2 pixel 24-bit bitmap whose header claims WIDTH_HEIGHT (4 little-endian bytes each, as printf escapes).
bitmap() {
  local size='\x02\x00\x00\x00'
  local width=${1:-$size} height=${2:-$size}
  printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00'
  printf "$width$height"
  printf '\x01\x00\x18\x00\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\x80\x80\x80\x80\x80\x80\x00\x00\x80\x80\x80\x80\x80\x80\x00\x00'
}

# Puts the roster and the photos of the class into the empty working folder.
prepare_class() {
  printf '%s\r\n' "$ann" "$bob" "$cy" "$dee" >"$work/studentList.txt"
  bitmap >"$work/S1001.bmp"
  bitmap '\x60\xea\x00\x00' '\x60\xea\x00\x00' >"$work/S1003.bmp"   # claims 60000 x 60000 pixels
}

# Types module number EE401, turns on lab group "C" and presses "Start Roll Call".
start_roll_call() {
  click_widget 888 95 120 20    # roll-call "Module Number"
  type_text EE401
  click_widget 951 240 27 27    # lab "C": the input loses the focus and hands its text over
  click_widget 888 375 120 40   # "Start Roll Call"
}

present() { click_widget 160 600 27 27; }
late() { click_widget 360 600 27 27; }
# A lecturer looks at each student before pressing "Next": sooner presses are taken for a double click.
next() { sleep 0.2; click_widget 555 640 120 40; }

# The whole roll call; the photo claiming 60000 x 60000 pixels is passed over and its student marked.
prepare_class
start_program
start_roll_call
present
next
late
next
next          # the last student: the end of the list is shown
next          # nobody on show: no mark
click_widget 888 692 120 40   # "Exit": every earlier press has been handled once the program has ended
expect_exit_status 0

expect_file generateList1.txt "$ann\r\n$cy\r\n$dee\r\nEnd of List"
expect_file AttendanceRecord.txt 'S1001,EE401,1\r\nS1003,EE401,3\r\nS1004,EE401,3\r\n'
expect_file try.txt "$ann\r\n$cy\r\n$dee\r\nEnd of List\r\n\r\n"

# SIGKILL after two marks: both are in the log, whole.
rm -rf "${work:?}"/*
prepare_class
start_program
start_roll_call
present
next
next
wait_for_text try.txt "$dee"   # the third student is shown only once the second mark is written
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
expect_file AttendanceRecord.txt 'S1001,EE401,1\r\nS1003,EE401,1\r\n'
echo "PASS"
