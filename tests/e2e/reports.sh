# Both reports through the window: a module number typed into the report input and "Get Module Report",
# a student number typed into "Student Number" and "Get Student Report"; the files are compared byte for byte.
source "$(dirname "$0")/lib.sh"
expected="$(cd "$(dirname "$0")" && pwd)/expected/reports"

printf 'Ann Bell,S1001,1,A,EE201,MA100,CS110,PH120,EN130\r\nBob Cole,S1002,2,B,MA100,EE201\r\nCy Dunn,S1003,1,A,MA100\r\n' \
  >"$work/studentList.txt"
printf 'EE201,3\r\nMA100,24\r\nCS110,0\r\nPH120,4\r\n' >"$work/modulesTotal.txt"
{
  printf 'S1001,EE201,1\r\nS1002,EE201,2\r\nS1001,EE201,3\r\nS1001,MA100,1\r\nS1001,EE201,2\r\n'
  for _ in 1 2 3 4 5; do printf 'S1001,MA100,2\r\nS1001,PH120,2\r\n'; done
  printf 'S1001,CS110,4\r\nS1003,MA100,1\r\n'
} >"$work/AttendanceRecord.txt"

start_program
click_widget 888 525 120 20   # report "Module Number"
type_text EE201
click_widget 888 550 120 20   # "Get Module Report"
click_widget 888 610 120 20   # "Student Number"
type_text S1001
click_widget 888 635 120 20   # "Get Student Report"
click_widget 888 692 120 40   # "Exit": every earlier press has been handled once the program has ended
expect_exit_status 0

for name in ReportModuleInfo.txt ModuleReport.xls ReportStudentInfo.txt StudentReport.xls; do
  [ -f "$work/$name" ] || fail "$name was not written"
  cmp -s "$work/$name" "$expected/$name" || {
    echo "--- $name differs from $expected/$name:" >&2
    diff <(od -c "$expected/$name") <(od -c "$work/$name") | head -20 >&2 || true
    fail "$name differs from what was expected"
  }
done
echo "PASS"
