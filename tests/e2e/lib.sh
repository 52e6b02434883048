# Sourced by the end-to-end tests: runs the real program in a scratch folder under the current
# X display and drives it from outside with xdotool, as a lecturer would.
#   source lib.sh PROGRAM        sets $program and $work (a fresh empty folder, removed at exit)
set -euo pipefail

program=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/attendance-e2e.XXXXXX")
# The user's settings (the zoom) of a folder of the test's own, never the tester's.
settings=$(mktemp -d "${TMPDIR:-/tmp}/attendance-e2e-settings.XXXXXX")
export XDG_CONFIG_HOME=$settings
pid=
window=

cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$work" "$settings"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts the program in $work with the given arguments and waits until its window is on screen.
start_program() {
  (cd "$work" && exec "$program" "$@") &
  pid=$!
  # Without a window manager the full-screen window is override-redirect and carries no title: find it by process.
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    fail "the window did not appear"
  # Let the first expose and the full-screen resize settle before the first event.
  sleep 0.5
}

# Clicks the left mouse button at window coordinates X Y.
click() {
  # No --sync: it waits for the pointer to move, which never happens when it is already there.
  xdotool mousemove "$1" "$2" click 1
  sleep 0.15
}

# Clicks the centre of the widget whose box is X Y W H.
click_widget() {
  click $(($1 + $3 / 2)) $(($2 + $4 / 2))
}

# Waits up to 10 seconds for FILE of the class folder to hold TEXT.
wait_for_text() {
  for _ in $(seq 100); do
    grep -qF -- "$2" "$work/$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "${row:+$row: }$1 never came to hold: $2"
}

# Waits up to 10 s for the file at a path to be there; fails saying message if it never comes.
wait_for_file() {
  for _ in $(seq 100); do
    [ -f "$1" ] && return 0
    sleep 0.1
  done
  fail "${row:+$row: }$2"
}

# Types text into the widget that has the keyboard focus.
type_text() {
  xdotool type --delay 15 -- "$1"
  sleep 0.1
}

# Presses one key, named as xdotool names keys (Return, Escape, Tab...).
press() {
  xdotool key "$1"
  sleep 0.15
}

# Waits up to 10 seconds for the program to end and checks its exit status.
expect_exit_status() {
  local expected=$1 status=0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program is still running"
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
}

# Checks that a file of $work holds exactly the given bytes (printf-style escapes allowed).
expect_file() {
  local name=$1 expected=$2
  [ -f "$work/$name" ] || fail "$name does not exist"
  cmp -s "$work/$name" <(printf "$expected") || {
    echo "--- $name holds:" >&2
    od -c "$work/$name" | head -20 >&2
    fail "$name differs from what was expected"
  }
}

# Checks that $work holds exactly the named files and nothing else.
expect_only_files() {
  local actual expected
  actual=$(cd "$work" && ls -A | sort | tr '\n' ' ')
  expected=
  [ $# -eq 0 ] || expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$actual" = "$expected" ] || fail "the folder holds [$actual], expected [$expected]"
}
