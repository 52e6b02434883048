# The Windows programs: they import no DLL but Windows' own (everything else is linked in), the two
# window programs are GUI programs (no console opens) and the companion a console one, all carry the
# icon and the version information in their resources, and each window program a manifest of its own
# name that declares it aware of each monitor's density (so that Windows does not stretch it as a
# bitmap).
#   programs_test.sh attendance.exe attendance-cli.exe attendance-tools.exe
set -euo pipefail
objdump=x86_64-w64-mingw32-objdump

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The DLLs that every Windows 10 and later has; msvcrt.dll is the C runtime of the system.
windows_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|ole32|oleaut32|advapi32|shell32|shlwapi|winspool\.drv|ws2_32|msvcrt|imm32|uuid|gdiplus)(\.dll)?$'

check_program() {
  local exe=$1 subsystem=$2 dump dlls
  dump=$($objdump -p "$exe")
  dlls=$(grep -o 'DLL Name: .*' <<<"$dump" | cut -d' ' -f3 | tr 'A-Z' 'a-z')
  [ -n "$dlls" ] || fail "$exe: no import table found"
  while read -r dll; do
    grep -Eq "$windows_dlls" <<<"$dll" || fail "$exe imports $dll, which Windows does not have"
  done <<<"$dlls"
  grep -q "^Subsystem.*($subsystem)" <<<"$dump" || fail "$exe is not a $subsystem program"
  # The resource types at the top of the resource directory: 14 is an icon group, 16 the version information.
  grep -Eq '^[0-9a-f]{3}   Entry: ID: 0x00000e,' <<<"$dump" || fail "$exe carries no icon"
  grep -Eq '^[0-9a-f]{3}   Entry: ID: 0x000010,' <<<"$dump" || fail "$exe carries no version information"
  # The version text, in the UTF-16 of the resources.
  strings -el "$exe" | grep -qx 'ProductVersion' || fail "$exe: no ProductVersion in its version information"
  echo "$exe: imports $(tr '\n' ' ' <<<"$dlls")"
}

check_program "$1" "Windows GUI"
check_program "$2" "Windows CUI"
check_program "$3" "Windows GUI"
for exe in "$1" "$3"; do
  # 24 is the type of a manifest.
  $objdump -p "$exe" | grep -Eq '^[0-9a-f]{3}   Entry: ID: 0x000018,' || fail "$exe carries no manifest"
  manifest=$(strings -a "$exe")
  grep -q '<dpiAwareness[^>]*>PerMonitorV2' <<<"$manifest" || fail "$exe: its manifest does not declare PerMonitorV2"
  name=$(basename "$exe" .exe)
  grep -q "<assemblyIdentity [^>]*name=\"Attendance\.$name\"" <<<"$manifest" ||
    fail "$exe: its manifest does not name it: $(grep -o '<assemblyIdentity[^>]*>' <<<"$manifest")"
done
echo "PASS"
