# The window's X11 class is the one that the desktop entry names (StartupWMClass), so that a desktop's
# task bar shows the program's name and icon. FLTK gives a full-screen window its class only under a
# window manager that follows the desktop conventions (without one, the window is override-redirect
# and carries no class): this test runs its own X server whose root window announces such a manager,
# as a desktop's does, and reads the class that the window then carries.
source "$(dirname "$0")/lib.sh"
desktop_entry="$(dirname "$0")/../../packaging/attendance.desktop"

# -noreset: the announcement on the root window must outlive the connection of xprop that makes it.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -noreset -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; cleanup' EXIT
read -r -t 20 number <&"$display_fd" || fail "Xvfb did not start"
export DISPLAY=:$number
root=$(xwininfo -root | awk '/Window id/ { print $4 }')
xprop -root -f _NET_SUPPORTING_WM_CHECK 32x -set _NET_SUPPORTING_WM_CHECK "$root"

start_program
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "attendance", "Attendance"' ] || fail "the window's class: $class"
grep -qx 'StartupWMClass=Attendance' "$desktop_entry" || fail "the desktop entry does not name the window's class"
echo "PASS"
