# Attendance Tools' Import roster page through the real program: a CSV path typed, a group value the
# rules miss given its code, the roster written over an old one after the confirmation, the old one
# kept as studentList.txt.bak.
#   tools_roster.sh PROGRAM [SCREENSHOT_DIR]   SCREENSHOT_DIR: tools-roster.png, and at the smallest size
source "$(dirname "$0")/lib.sh"
shots=${2:-}

printf '\xEF\xBB\xBFStudent ID;Full Name;Lecture;Lab Group;Strand;Module\r\n' >"$work/export.csv"
printf 'S1;"Lynch, Aoife";Lecture 1;Lab A;Electronic Eng.;MA201\r\n' >>"$work/export.csv"
printf 'S1;"Lynch, Aoife";Lecture 1;Lab A;Electronic Eng.;PR201\r\n' >>"$work/export.csv"
printf 'S2;"Ahern; Brendan";2;b;Computer;MA201\r\n' >>"$work/export.csv"
printf 'S3;Cy Dunn;Tutorial 7;C;;MA201\r\n' >>"$work/export.csv"
printf 'Old Student,S0,1,A,MA201\r\n' >"$work/studentList.txt"

other_windows() { xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" || true; }

start_program
# Without a window manager the window stays where it is put: at the screen's corner its coordinates are the screen's.
xdotool windowmove "$window" 0 0
sleep 0.3
click 105 58                  # the "Import roster" tab
click 300 94                  # the CSV file field
type_text "$work/export.csv"
press Return
sleep 0.5
click 889 614                 # "Write studentList.txt": inactive while a row has a problem
sleep 0.3
[ -z "$(other_windows)" ] || fail "a question while the CSV still has a problem"
cmp -s "$work/studentList.txt" <(printf 'Old Student,S0,1,A,MA201\r\n') || fail "studentList.txt written with a problem left"

click 450 614                 # "Group codes"
type_text "Tutorial 7=3"
press Return
sleep 0.3
click 889 614                 # "Write studentList.txt"
question=
for _ in $(seq 50); do
  question=$(other_windows | head -n 1)
  [ -n "$question" ] && break
  sleep 0.1
done
[ -n "$question" ] || fail "no question before the old roster is replaced"
press Return                  # "Replace"
wait_for_text studentList.txt "Cy Dunn,S3,3,C,MA201"
expect_file studentList.txt 'Aoife Lynch,S1,1,A,MA201,PR201,E\r\nAhern; Brendan,S2,2,B,MA201,CP\r\nCy Dunn,S3,3,C,MA201\r\n'
expect_file studentList.txt.bak 'Old Student,S0,1,A,MA201\r\n'
sleep 0.3
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  import -window root "$shots/tools-roster.png"
  xdotool windowsize "$window" 720 480
  sleep 0.5
  import -window root "$shots/tools-roster-720x480.png"
fi
xdotool mousemove 300 200     # keys go to the window under the pointer when there is no window manager
press Escape                  # closes the window
expect_exit_status 0
echo "PASS"
