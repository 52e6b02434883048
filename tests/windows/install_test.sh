# The setup that a Windows user downloads, installed silently under wine: the three programs in
# Program Files; the Start-menu entries of the roll call and of Attendance Tools and the desktop
# shortcut start their programs in Documents\Attendance, which holds the how-to text (never
# overwritten); the uninstaller takes the programs and shortcuts away and leaves the class folder as
# it is. Also the .zip of the same programs.
#   install_test.sh BUILD_DIR WINE_RUN
set -euo pipefail
build=$(realpath "$1")
wine_run=$(realpath "$2")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a Windows program and waits until it and every program it started have ended.
run() {
  "$wine_run" "$@"
  wineserver -w
}

cd "$build"
cpack -C Release >/dev/null || fail "cpack failed"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)
setup=$build/attendance-$version-win64-setup.exe
zip=$build/attendance-$version-win64.zip
[ -f "$setup" ] || fail "no $setup"
[ -f "$zip" ] || fail "no $zip"
listing=$(unzip -l "$zip")
for program in attendance attendance-tools attendance-cli; do
  grep -q "bin/$program.exe" <<<"$listing" || fail "the .zip lacks $program.exe"
done
# The licence, the libraries' notices and texts, and libcsv's source (LGPL 2.1) go with the programs.
for file in LICENSE.txt THIRD-PARTY-NOTICES.txt licences/FLTK.txt licences/libcsv.txt licences/libxlsxwriter.txt \
  source/libcsv-3.0.3.tar.gz; do
  grep -q "/$file\$" <<<"$listing" || fail "the .zip lacks $file"
done

"$wine_run" cmd /c exit   # makes the wine prefix when there is none yet
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$wine_run")/.." && pwd)/build-windows/wine}
user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n 1)
home="$WINEPREFIX/drive_c/users/$user"
installed="$WINEPREFIX/drive_c/Program Files/Attendance"
classes="$home/Documents/Attendance"
howto="$classes/How to set up a class folder.txt"

# A machine that never had the program.
[ -x "$installed/Uninstall.exe" ] && run "$installed/Uninstall.exe" /S
rm -rf "$installed" "$classes" "$home/Desktop/Attendance.lnk"
"$wine_run" reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Attendance' /f >/dev/null 2>&1 || true

run "$setup" /S
for program in attendance attendance-tools attendance-cli; do
  [ -f "$installed/bin/$program.exe" ] || fail "$program.exe was not installed"
done
[ -f "$installed/LICENSE.txt" ] && [ -f "$installed/THIRD-PARTY-NOTICES.txt" ] ||
  fail "the setup did not install LICENSE.txt and THIRD-PARTY-NOTICES.txt"
help=$("$wine_run" "$installed/bin/attendance-cli.exe" --help)
grep -q 'Usage: attendance-cli' <<<"$help" || fail "the installed attendance-cli.exe does not run"
[ -f "$howto" ] || fail "Documents\\Attendance holds no how-to text"
# The how-to points to Attendance Tools, never to a command to type.
grep -q 'Attendance Tools' "$howto" || fail "the how-to text does not tell of Attendance Tools"
if grep -qi 'attendance-cli' "$howto"; then fail "the how-to text asks for an attendance-cli command"; fi

# A shortcut keeps its target as 8-bit text and its working folder as UTF-16. Both window programs
# start in the same class folder.
start_menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Attendance"
tools_link="$start_menu/Attendance Tools.lnk"
for shortcut in "$home/Desktop/Attendance.lnk|attendance" "$start_menu/Attendance.lnk|attendance" \
  "$tools_link|attendance-tools"; do
  link=${shortcut%|*}
  program=${shortcut##*|}
  [ -f "$link" ] || fail "no shortcut $link"
  strings -a "$link" | grep -qi "Program Files\\\\Attendance\\\\bin\\\\$program\\.exe$" ||
    fail "$link does not start $program.exe: $(strings -a "$link" | grep -i 'Program Files' | tr '\n' ' ')"
  strings -a -el "$link" | grep -qi "C:\\\\users\\\\$user\\\\Documents\\\\Attendance$" ||
    fail "$link does not start in Documents\\Attendance: $(strings -a -el "$link" | tr '\n' ' ')"
done

# A class file and a how-to text of the lecturer's own survive a second install and the uninstall.
printf 'Ann Lee,S1001,1,A,EE401\r\n' >"$classes/studentList.txt"
printf 'my own notes\r\n' >"$howto"
run "$setup" /S
[ "$(cat "$howto")" = $'my own notes\r' ] || fail "the installer overwrote a file of the class folder"

run "$installed/Uninstall.exe" /S
for _ in $(seq 100); do
  [ -e "$installed/bin/attendance.exe" ] || break
  sleep 0.2
done
[ -e "$installed/bin/attendance.exe" ] && fail "the uninstaller left attendance.exe"
[ -e "$installed/bin/attendance-tools.exe" ] && fail "the uninstaller left attendance-tools.exe"
[ -e "$home/Desktop/Attendance.lnk" ] && fail "the uninstaller left the desktop shortcut"
[ -e "$tools_link" ] && fail "the uninstaller left the Start-menu entry of Attendance Tools"
[ "$(cat "$classes/studentList.txt")" = $'Ann Lee,S1001,1,A,EE401\r' ] || fail "the uninstaller removed a class file"
[ "$(cat "$howto")" = $'my own notes\r' ] || fail "the uninstaller removed the lecturer's text"
echo "PASS"
