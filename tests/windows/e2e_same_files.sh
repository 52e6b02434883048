# The Windows program under wine and the Linux program, driven with the same presses from the same
# class files, must leave the same files byte for byte: a whole roll call of the sample class and
# both reports; then a class in a folder with a non-ASCII name whose IDs name Windows devices, hold
# a colon or non-ASCII letters (whose photo must be shown).
#   e2e_same_files.sh LINUX_PROGRAM WINDOWS_PROGRAM WINE_RUN SAMPLE_CLASS SAMPLE_PHOTOS
source "$(dirname "$0")/../e2e/lib.sh"
linux_program=$program
windows_program=$(realpath "$2")
wine_run=$(realpath "$3")
sample_class=$4
sample_photos=$5
base=$work

# Runs one program in folder $1 (the rest: the program and its arguments) through the given presses.
run_in() {
  local folder=$1 presses=$2
  shift 2
  work=$folder
  program=$1
  shift
  start_program "$@"
  "$presses"
  click_widget 888 692 120 40   # "Exit": every earlier press has been handled once the program has ended
  expect_exit_status 0
  work=$base
}

run_linux() { run_in "$1" "$2" "$linux_program"; }
run_windows() { run_in "$1" "$2" "$wine_run" "$windows_program"; }

# A journal's times (2026-12-15T09:00:03+01:00) as TIME; anything else in a time's place stays.
mask_times() {
  sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}/TIME/g'
}

# Every file of the two folders, same names and same bytes (the journal's times aside).
expect_same_folders() {
  local linux=$1 windows=$2 names
  [ "$(cd "$linux" && ls -A | sort)" = "$(cd "$windows" && ls -A | sort)" ] ||
    fail "different files: [$(cd "$linux" && ls -A | tr '\n' ' ')] and [$(cd "$windows" && ls -A | tr '\n' ' ')]"
  while IFS= read -r name; do
    if [ "$name" = RollCallJournal.txt ]; then
      # The journal holds the times of the presses: the same lines once each time is masked.
      cmp -s <(mask_times <"$linux/$name") <(mask_times <"$windows/$name") || {
        diff <(mask_times <"$linux/$name" | od -c) <(mask_times <"$windows/$name" | od -c) | head -20 >&2 || true
        fail "$name differs between the Linux and the Windows program beyond its times"
      }
      continue
    fi
    cmp -s "$linux/$name" "$windows/$name" || {
      diff <(od -c "$linux/$name") <(od -c "$windows/$name") | head -20 >&2 || true
      fail "$name differs between the Linux and the Windows program"
    }
  done < <(cd "$linux" && ls -A)
}

status() { click_widget $((160 + 100 * ($1 - 1))) 600 27 27; }
next() { click_widget 555 640 120 40; }

# Module PR201, lecture group 2: ten students, marked in turn Present, Absent, Late, Excused; then both reports.
sample_presses() {
  click_widget 888 95 120 20 && type_text PR201
  click_widget 915 155 27 27    # lecture group "2"
  click_widget 888 375 120 40   # "Start Roll Call"
  for student in $(seq 10); do
    status $(((student - 1) % 4 + 1))
    next
  done
  click_widget 888 525 120 20 && type_text PR201
  click_widget 888 550 120 20   # "Get Module Report"
  click_widget 888 610 120 20 && type_text S24006
  click_widget 888 635 120 20   # "Get Student Report"
}

mkdir "$base/linux" "$base/windows"
for folder in "$base/linux" "$base/windows"; do
  cp "$sample_class"/* "$sample_photos"/*.bmp "$folder/"
done
run_linux "$base/linux" sample_presses
run_windows "$base/windows" sample_presses
expect_same_folders "$base/linux" "$base/windows"
grep -q $'PR201,4\r' "$base/windows/AttendanceRecord.txt" || fail "the roll call left no mark"

# A 200 x 200 pixel 24-bit bitmap of one colour, given as three printf escapes of blue, green and red.
solid_bitmap() {
  printf 'BM\xf6\xd4\x01\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\xc8\x00\x00\x00\xc8\x00\x00\x00'
  printf '\x01\x00\x18\x00\x00\x00\x00\x00\xc0\xd4\x01\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf "$1%.0s" $(seq 40000)
}

# The colour of the screen's pixel X Y, as ImageMagick names it.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 2p | grep -o '#[0-9A-F]\{6\}'
}

# Lab group B of EE301: a non-ASCII ID with a red photo, device names and a colon as IDs.
odd_ids_presses() {
  click_widget 888 95 120 20 && type_text EE301
  click_widget 913 240 27 27    # lab "B"
  click_widget 888 375 120 40   # "Start Roll Call": Zoë1 is shown first
  sleep 1
  photo_colour=$(pixel 385 250)   # in the photo, which sits above the box's label
  for student in $(seq 5); do
    status 1
    next
  done
}

odd_class() {
  printf '%s\r\n' 'Zoë Ní Bhriain,Zoë1,1,B,EE301' 'Con Sole,CON,1,B,EE301' 'Lp Tee,lpt1.txt,1,B,EE301' \
    'Al Colon,S1:x,1,B,EE301' 'Nu Ll,Nul,1,B,EE301' >"$1/studentList.txt"
  solid_bitmap '\x00\x00\xff' >"$1/Zoë1.bmp"
  solid_bitmap '\xff\x00\x00' >"$1/S1.bmp"   # what S1:x would open as a stream of S1 on Windows
}

mkdir "$base/linux/Klasse Zoë" "$base/windows/Klasse Zoë"
odd_class "$base/linux/Klasse Zoë"
odd_class "$base/windows/Klasse Zoë"
run_linux "$base/linux/Klasse Zoë" odd_ids_presses
[ "$photo_colour" = "#FF0000" ] || fail "the Linux program showed $photo_colour for the photo of Zoë1, not red"
run_windows "$base/windows/Klasse Zoë" odd_ids_presses
[ "$photo_colour" = "#FF0000" ] || fail "the Windows program showed $photo_colour for the photo of Zoë1, not red"
expect_same_folders "$base/linux/Klasse Zoë" "$base/windows/Klasse Zoë"
[ "$(grep -c ',EE301,1' "$base/windows/Klasse Zoë/AttendanceRecord.txt")" -eq 5 ] ||
  fail "not every student of the odd IDs was marked"
echo "PASS"
