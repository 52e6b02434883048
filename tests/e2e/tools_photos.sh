# Import photos through Attendance Tools: the sample class's photos, copied from a "phone" folder
# with a few that cannot become a photo, converted after the folder's path is typed and "Import
# photos" is pressed; the photos made are bitmaps, the rest stay without. A screenshot of the page at
# the window's first size and at its smallest.
#   tools_photos.sh PROGRAM SCREENSHOT_DIR SAMPLE_CLASS_FOLDER SAMPLE_PHOTOS_FOLDER
source "$(dirname "$0")/lib.sh"
shots=${2:-$work}
sample=$3
photos=$4
mkdir -p "$shots"

cp "$sample/studentList.txt" "$work/"
mkdir "$work/from phone"
ids=$(cut -d, -f2 "$work/studentList.txt" | tr -d '\r')
without=$(echo "$ids" | tail -n 2)
for id in $(echo "$ids" | head -n -2); do cp "$photos/$id.bmp" "$work/from phone/$id.bmp"; done
printf 'not a photo' >"$work/from phone/$(echo "$without" | head -n 1).jpg"
cp "$photos/$(echo "$ids" | head -n 1).bmp" "$work/from phone/S99999.bmp"
printf 'a list of names' >"$work/from phone/names.txt"

# Clicks at X Y of the program's window.
click_in() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.2
}

start_program
click_in 217 58   # the "Import photos" tab
click_in 500 148  # the input of the folder of photos
type_text "from phone"
click_in 914 216  # "Import photos"

last=$(echo "$ids" | head -n -2 | tail -n 1)
for _ in $(seq 100); do
  [ -f "$work/$last.bmp" ] && break
  sleep 0.1
done
sleep 1  # the page shows the last outcomes and the students still without a photo
import -window root "$shots/tools-photos.png"

for id in $(echo "$ids" | head -n -2); do
  [ "$(head -c 2 "$work/$id.bmp" 2>/dev/null)" = BM ] || fail "$id.bmp is not a bitmap"
done
for id in $without; do [ ! -e "$work/$id.bmp" ] || fail "$id.bmp was made"; done
[ ! -e "$work/S99999.bmp" ] || fail "a photo was made for a student who is not on the roster"

xdotool windowsize "$window" 720 480
sleep 1
import -window root "$shots/tools-photos-smallest.png"
echo "PASS"
