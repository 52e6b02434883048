# The window on three screens, each an X server of the test's own: on 3840x2160 at 192 dpi (scale 2)
# the layout covers 2048x1466 pixels and a 900-pixel-wide photo is shown pixel for pixel; on 1280x720
# the layout shrinks until it fits and "Exit" can be clicked; on 1920x1080 Ctrl + zooms and the
# zoom is there again at the next start, Ctrl 0 takes it back with the window still covering the screen.
#   screen_scale.sh PROGRAM SAMPLE_CLASS_DIR [SCREENSHOT_DIR]
#   screen_scale.sh WINE_RUN SAMPLE_CLASS_DIR SCREENSHOT_DIR|- WINDOWS_PROGRAM
# Under wine, which gives Windows programs 96 dpi whatever the X server's resources say, scale 2 comes
# from FLTK_SCALING_FACTOR, and the zoom is kept in the wine prefix's %APPDATA%.
source "$(dirname "$0")/lib.sh"
sample=$(realpath "$2")
shots=${3:-}
[ "$shots" != - ] || shots=
windows_program=${4:+$(realpath "$4")}
servers=()
kept=$settings/attendance/window.txt
if [ -n "$windows_program" ]; then
  prefix=${WINEPREFIX:-$(dirname "$program")/../build-windows/wine}
  kept=$prefix/drive_c/users/$(whoami)/AppData/Roaming/Attendance/window.txt
  rm -f "$kept"
fi

# Ends the prefix's wine processes and waits until its server is gone, so that the next wine program
# starts a server of its own.
stop_wine() {
  [ -n "$windows_program" ] || return 0
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  WINEPREFIX=$prefix timeout 20 wineserver -w 2>/dev/null || true
}

stop_servers() {
  # The wine prefix is shared with the other tests, which expect no zoom and a server they can reach.
  stop_wine
  [ -z "$windows_program" ] || rm -f "$kept"
  for server in "${servers[@]}"; do kill "$server" 2>/dev/null || true; done
  cleanup
}

launch() {
  if [ -n "$windows_program" ]; then start_program "$windows_program"; else start_program; fi
}
trap stop_servers EXIT

# Starts an X server of WIDTHxHEIGHT on a free display, which becomes $DISPLAY. Wine's processes of the
# prefix go first: wine keeps the screen it first met for as long as its server runs.
start_screen() {
  local number=$work/.display
  stop_wine
  rm -f "$number"
  # -noreset: the resources set on the root window stay when the client that set them leaves.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$number" 2>/dev/null &
  servers+=($!)
  for _ in $(seq 100); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  [ -s "$number" ] || fail "no X server of $1 started"
  export DISPLAY=:$(head -n 1 "$number")
  rm -f "$number"
}

# The colour of the screen's pixel X Y, as ImageMagick names it.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 2p | grep -o '#[0-9A-F]\{6\}'
}

shot() {
  [ -z "$shots" ] || import -window root "$shots/$1${windows_program:+-wine}.png"
}

# The right edge of the title bar, in pixels: where its grey meets the window's colour at height Y.
expect_layout_right_edge() {
  local edge=$1 y=$2 beyond
  beyond=$(pixel $((edge + 40)) "$y")
  [ "$(pixel $((edge - 3)) "$y")" != "$beyond" ] || fail "the title bar ends before pixel $edge"
  [ "$(pixel $((edge + 2)) "$y")" = "$beyond" ] || fail "the title bar goes on past pixel $edge"
}

# A 900 x 900 24-bit bitmap of one-pixel columns, white and black by turns.
striped_photo() {
  local rows=$work/.rows
  printf '\xff\xff\xff\x00\x00\x00' >"$rows"
  for _ in $(seq 19); do cat "$rows" "$rows" >"$rows.2" && mv "$rows.2" "$rows"; done
  printf 'BM\x66\x14\x25\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00'
  printf '\x84\x03\x00\x00\x84\x03\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x30\x14\x25\x00'
  printf '\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  head -c 2430000 "$rows"
  rm -f "$rows"
}

cp "$sample/studentList.txt" "$work/"
striped_photo >"$work/S24001.bmp"

# 3840x2160 at 192 dpi: FLTK's scale 2.
start_screen 3840x2160
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi:	192'
[ -z "$windows_program" ] || export FLTK_SCALING_FACTOR=2
launch
unset FLTK_SCALING_FACTOR
expect_layout_right_edge 2048 30
# "Exit" (888, 692, 120 x 40) ends at pixel 1464 of 1466: the panel's colour is below it, not above.
panel=$(pixel 1900 1600)
[ "$(pixel 1900 1470)" = "$panel" ] || fail "the layout goes on below pixel 1466"
[ "$(pixel 1900 1440)" != "$panel" ] || fail "\"Exit\" is not at pixels 1776-2016 x 1384-1464"
# The first student of MA201, lab A, is S24001, whose photo fills the photo box (160, 85, 450 x 450).
click 1896 210              # roll-call "Module Number"
type_text MA201
click 1777 507              # lab "A"
click 1896 790              # "Start Roll Call"
wait_for_text try.txt S24001
sleep 0.5
shot scale-2-3840x2160
row=$(import -window root -crop 900x1+320+600 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
white=$(grep -c '#FFFFFF' <<<"$row" || true)
black=$(grep -c '#000000' <<<"$row" || true)
[ "$white" -ge 440 ] && [ "$black" -ge 440 ] ||
  fail "the photo's row shows $white white and $black black pixels of 900: not its own pixels, one to one"
click 1896 1424             # "Exit"
expect_exit_status 0

# 1280x720 (a 1920x1080 screen at 150 %): the layout shrinks to 720 / 733 and stays whole.
start_screen 1280x720
launch
shot fitted-1280x720
expect_layout_right_edge 1005 10
click 931 699               # "Exit", at (888 + 60, 692 + 20) x 0.982
expect_exit_status 0

# 1920x1080 at 96 dpi: scale 1; Ctrl + zooms to 1.1, kept for the next start.
start_screen 1920x1080
launch
shot scale-1-1920x1080
expect_layout_right_edge 1024 10
press ctrl+plus
sleep 0.3
expect_layout_right_edge 1126 10
[ "$(cat "$kept")" = $'zoom 1.1\r' ] || fail "the zoom 1.1 was not kept in window.txt"
click 1043 783              # "Exit" at 1.1
expect_exit_status 0
launch
expect_layout_right_edge 1126 10
press ctrl+0
sleep 0.3
expect_layout_right_edge 1024 10
# Zoomed out from the scale it started at, the window still covers the screen to its corner.
[ "$(pixel 1919 1079)" = "$(pixel 1100 10)" ] || fail "after Ctrl 0 the window no longer covers the screen"
[ "$(cat "$kept")" = $'zoom 1\r' ] || fail "Ctrl 0 did not keep the zoom 1"
click 948 712               # "Exit"
expect_exit_status 0
expect_only_files S24001.bmp studentList.txt generateList1.txt try.txt
echo "PASS"
