# Every mark is durable before the next student is shown, and a roll call killed at any system call
# keeps every earlier mark whole. The real program runs under strace: first its calls are traced
# through a whole roll call and their order checked; then SIGKILL is delivered at chosen calls around
# the marks (before a record is written, between its write and its fsync, at the close of the log, at
# the echo of the next student).
source "$(dirname "$0")/lib.sh"
command -v strace >/dev/null || fail "strace is not installed (scripts/install-deps installs it)"

ann='Ann Lee,S1001,1,C,EE401,EE402,C'
bob='Bob Ray,S1002,2,B,EE402,CP'
cy='Cy Dunn,S1003,2,C,EE401,E'
dee='Dee Fox,S1004,3,C,EE401,EE403,C'
marks=('S1001,EE401,1' 'S1003,EE401,1' 'S1004,EE401,1')
trace=$(mktemp "${TMPDIR:-/tmp}/attendance-trace.XXXXXX")
tracer=
trap '[ -n "${KEEP_TRACE:-}" ] || rm -f "$trace"; [ -n "$tracer" ] && kill -9 "$tracer" 2>/dev/null; cleanup' EXIT

# The process whose parent is $1, from /proc (no procps needed).
child_of() {
  local stat
  for stat in /proc/[0-9]*/stat; do
    [ "$(awk '{print $4}' "$stat" 2>/dev/null)" = "$1" ] && { basename "$(dirname "$stat")"; return 0; }
  done
  return 1
}

# Starts the program in $work under strace with the given options, its trace in $trace, and waits for its window.
start_traced() {
  (cd "$work" && exec strace -f -qq -o "$trace" "$@" -- "$program") &
  tracer=$!
  pid=
  for _ in $(seq 100); do
    pid=$(child_of "$tracer") && break
    sleep 0.1
  done
  [ -n "$pid" ] || fail "the program did not start under strace"
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    fail "the window did not appear"
  sleep 0.5
}

# Waits up to 10 seconds for the traced program and its tracer to end.
wait_for_end() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program is still running"
  wait "$tracer" 2>/dev/null || true
  pid=
  tracer=
}

prepare_class() {
  rm -rf "${work:?}"/*
  printf '%s\r\n' "$ann" "$bob" "$cy" "$dee" >"$work/studentList.txt"
}

# Module EE401, lab group "C", "Start Roll Call", Present, then "Next" through the list and "Exit".
roll_call() {
  click_widget 888 95 120 20    # roll-call "Module Number"
  type_text EE401
  click_widget 951 240 27 27    # lab "C"
  click_widget 888 375 120 40   # "Start Roll Call"
  click_widget 160 600 27 27    # "Present"
  for _ in 1 2 3; do sleep 0.2; click_widget 555 640 120 40; done   # "Next", a student at a time
  click_widget 888 692 120 40   # "Exit"
}

# The first N marks of the roll call, each with its line break.
first_marks() {
  local i
  for ((i = 0; i < $1; i++)); do printf '%s\\r\\n' "${marks[$i]}"; done
}

# 1. The order of the calls: each record is one write on a descriptor opened for appending, and is
# synced before the next student's line is echoed to try.txt or read from generateList1.txt.
prepare_class
start_traced -y -e trace=openat,read,write,fsync,fdatasync,close
roll_call
wait_for_end
expect_file AttendanceRecord.txt "$(first_marks 3)"
awk -v log_name=AttendanceRecord.txt '
  function fail(message) { print "FAIL: " message ": " $0 > "/dev/stderr"; failed = 1; exit 1 }
  { sub(/^(\[pid +[0-9]+\] |[0-9]+ +)/, "") }   # the process ID that -f puts before each call
  /^openat\(.*AttendanceRecord\.txt"/ && !/O_APPEND/ { fail("the log is opened without O_APPEND") }
  /^write\([0-9]+<[^>]*\/AttendanceRecord\.txt>/ {
    if (pending != "") fail("a mark is written before the previous one is synced")
    if ($0 !~ /, "S[0-9]+,EE401,1\\r\\n", [0-9]+\) = [0-9]+$/) fail("a write to the log is not one whole record")
    split($0, call, /[(<]/); pending = call[2]; ++records; next
  }
  /^(fsync|fdatasync)\([0-9]+<[^>]*\/AttendanceRecord\.txt>\) = 0/ {
    split($0, call, /[(<]/); if (call[2] == pending) pending = ""; next
  }
  /^close\([0-9]+<[^>]*\/AttendanceRecord\.txt>/ { if (pending != "") fail("the log is closed before the mark is synced") }
  /^write\([0-9]+<[^>]*\/try\.txt>/ || /^read\([0-9]+<[^>]*\/generateList1\.txt>/ {
    if (pending != "") fail("the next student is read or echoed before the mark is synced")
  }
  END {
    if (failed) exit 1
    if (records != 3) { print "FAIL: " records " record writes traced, expected 3" > "/dev/stderr"; exit 1 }
  }' "$trace" || fail "the trace shows a mark that is not durable in time (trace: $(wc -l <"$trace") calls)"

# 2. SIGKILL at chosen calls: the log then holds exactly the marks made before the kill, each whole.
#    call  file of the call      its number  marks kept
kill_points=(
  'write AttendanceRecord.txt 1 0'   # before the first record is written
  'fsync AttendanceRecord.txt 2 2'   # the second record written, not yet synced
  'close AttendanceRecord.txt 2 2'   # the second record synced, the log not yet closed
  'write try.txt 3 2'                # the third student about to be echoed after the second mark
  'write AttendanceRecord.txt 3 2'   # before the third record is written
)
for point in "${kill_points[@]}"; do
  read -r call file number kept <<<"$point"
  prepare_class
  start_traced -P "$work/$file" -e trace="$call" -e inject="$call:signal=SIGKILL:when=$number"
  roll_call
  wait_for_end
  if [ "$kept" -eq 0 ]; then
    [ ! -s "$work/AttendanceRecord.txt" ] || fail "killed at $call $number of $file: the log holds $(od -c "$work/AttendanceRecord.txt")"
  else
    expect_file AttendanceRecord.txt "$(first_marks "$kept")"
  fi
done
echo "PASS"
