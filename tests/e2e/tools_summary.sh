#!/usr/bin/env bash
# Attendance Tools' Summary page through the real program: the page read from the class folder, a
# threshold typed, the workbook saved to a typed name and opened with the system's program (here a
# stand-in for xdg-open that notes the file it was given), the roll calls shown; screenshots at full
# size and at the window's smallest.
#   tools_summary.sh PROGRAM [SCREENSHOT_DIR]
source "$(dirname "$0")/lib.sh"
shots=${2:-}

printf 'Ann Bell,S1,1,A,MA100,EE201\r\nBob Cole,S2,1,B,MA100\r\nCy Dunn,S3,2,A,MA100,EE201\r\nDee O@Neill,S4,2,B,EE201\r\n' \
  >"$work/studentList.txt"
printf 'MA100,3\r\nEE201,2\r\n' >"$work/modulesTotal.txt"
: >"$work/AttendanceRecord.txt"
: >"$work/RollCallJournal.txt"
mark() {  # DAY MODULE GROUP PLACE ID STATUS
  printf '%s,%s,%s\r\n' "$5" "$2" "$6" >>"$work/AttendanceRecord.txt"
  printf '2026-12-%sT09:00:00+01:00,%s,%s,%s,%s,%s,2026-12-%sT09:05:00+01:00\r\n' "$1" "$2" "$3" "$4" "$5" "$6" "$1" \
    >>"$work/RollCallJournal.txt"
}
mark 01 MA100 1 1 S1 1; mark 01 MA100 1 2 S2 2; mark 01 MA100 2 1 S3 1
mark 02 EE201 A 1 S1 2; mark 02 EE201 A 2 S3 1; mark 02 EE201 B 1 S4 2
mark 08 MA100 1 1 S1 1; mark 08 MA100 1 2 S2 2; mark 08 MA100 2 1 S3 3
mark 09 EE201 A 1 S1 1; mark 09 EE201 A 2 S3 4; mark 09 EE201 B 1 S4 2

# The stand-in for the system's program that opens documents.
mkdir "$settings/bin"
printf '#!/bin/sh\nprintf "%%s" "$1" >"%s/opened.tmp" && mv "%s/opened.tmp" "%s/opened"\n' \
  "$settings" "$settings" "$settings" >"$settings/bin/xdg-open"
chmod +x "$settings/bin/xdg-open"
export PATH="$settings/bin:$PATH"

# Clicks at X Y of the tools window.
click_in() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.2
}

start_program
click_in 540 58         # the "Summary" tab
sleep 0.5
click_in 160 130        # "Absent over %"
type_text 40
click_in 300 608        # "Workbook"
type_text summary-e2e.xlsx
click_in 856 608        # "Save"
wait_for_file "$work/summary-e2e.xlsx" "the workbook was not saved"
unzip -tq "$work/summary-e2e.xlsx" >/dev/null || fail "summary-e2e.xlsx is no whole zip archive"
unzip -Z1 "$work/summary-e2e.xlsx" | grep -qx 'xl/workbook.xml' || fail "summary-e2e.xlsx holds no workbook"
unzip -p "$work/summary-e2e.xlsx" xl/sharedStrings.xml | grep -qF 'Dee O@Neill' || fail "the workbook lacks a student"
sleep 0.3
[ -z "$shots" ] || { mkdir -p "$shots" && import -window root "$shots/tools-summary.png"; }

rm "$work/summary-e2e.xlsx"
click_in 944 608        # "Open": saved again, then handed to xdg-open
wait_for_file "$settings/opened" "xdg-open was not started"
[ "$(cat "$settings/opened")" = summary-e2e.xlsx ] || fail "xdg-open was given '$(cat "$settings/opened")'"
[ -f "$work/summary-e2e.xlsx" ] || fail "Open did not save the workbook first"

# The roll calls of the journal in place of the students' rows.
click_in 899 166        # "Show"
click_in 830 188        # its "Roll calls"
sleep 0.3
[ -z "$shots" ] || import -window root "$shots/tools-summary-roll-calls.png"

# At the window's smallest size every control is still on screen.
xdotool windowsize "$window" 720 480
sleep 0.5
[ -z "$shots" ] || import -window "$window" "$shots/tools-summary-small.png"

# Escape closes the window, as its close box does; the keys go to the window under the pointer.
xdotool mousemove --window "$window" 300 20
press Escape
expect_exit_status 0
echo "PASS"
