#!/usr/bin/env bash
# Attendance Tools' "Register" page through the real program: the day typed, only the students not
# present shown, the register saved as a workbook to a typed name; screenshots of the page.
#   tools_register.sh PROGRAM [SCREENSHOT_DIR]   (screenshot tools-register.png)
source "$(dirname "$0")/lib.sh"
shots=${2:-}

printf 'Ann Bell,S1,1,A,EE201\r\nBob Cole,S2,1,A,EE201\r\nCy O@Dunn,S3,1,A,EE201\r\n' >"$work/studentList.txt"
printf 'S1,EE201,1\r\nS2,EE201,2\r\nS3,EE201,3\r\nS1,EE201,1\r\n' >"$work/AttendanceRecord.txt"
{
  printf '2026-11-03T09:00:00+01:00,EE201,1,%s,%s,%s,2026-11-03T09:0%s:00+01:00\r\n' 1 S1 1 1 2 S2 2 2 3 S3 3 3
  printf '2026-11-04T09:00:00+01:00,EE201,1,1,S1,1,2026-11-04T09:01:00+01:00\r\n'
} >"$work/RollCallJournal.txt"

click_in_window() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.3
}

start_program
click_in_window 463 58    # the "Register" tab
click_in_window 108 92    # "Day"
xdotool key ctrl+a
type_text 2026-11-03
press Return
click_in_window 530 96    # "Only students not present"
click_in_window 370 603   # "Workbook"
type_text register-e2e.xlsx
press Return
wait_for_file "$work/register-e2e.xlsx" "the workbook was not saved"
unzip -tq "$work/register-e2e.xlsx" >/dev/null || fail "register-e2e.xlsx is no whole zip archive"
strings=$(unzip -p "$work/register-e2e.xlsx" xl/sharedStrings.xml)
for text in 'Bob Cole' 'Cy O@Dunn' 'Absent' 'Late'; do
  grep -qF "$text" <<<"$strings" || fail "the workbook lacks '$text'"
done
sleep 0.3
[ -z "$shots" ] || { mkdir -p "$shots" && import -window root "$shots/tools-register.png"; }
# Reading the register and saving its workbook changed no file of the class.
expect_file AttendanceRecord.txt 'S1,EE201,1\r\nS2,EE201,2\r\nS3,EE201,3\r\nS1,EE201,1\r\n'
xdotool mousemove --window "$window" 300 20
press Escape
expect_exit_status 0
