#!/usr/bin/env bash
# Builds the Debian package with cpack, checks it with lintian, installs it with dpkg into a scratch
# root, and runs the installed attendance-cli from there.
#   package_test.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$(mktemp -d "$build/test-scratch/package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack did not make the package"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

# Debian's checks of a package: no error and no warning (lintian's notes to root are left out).
lintian --tag-display-limit 0 --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
  { grep -v 'root privileges' "$scratch/lintian.log" >&2; fail "lintian finds errors or warnings in the package"; }

# FLTK is linked in: the package needs the X11 and Wayland libraries it calls, never an FLTK package
# nor a development package.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package names of Depends, one a line, without versions or alternatives.
dependedOn=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//')
for package in libx11-6 libwayland-client0 fonts-liberation2; do
  grep -qxF "$package" <<<"$dependedOn" || fail "Depends lacks $package"
done
if grep -q '^libfltk' <<<"$dependedOn"; then fail "Depends names an FLTK package: FLTK is linked in"; fi
if grep -q -- '-dev$' <<<"$dependedOn"; then fail "Depends names a -dev package"; fi

# Into a scratch root with its own package database; the libraries come from the machine.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
force=(--force-depends --force-script-chrootless)
[ "$(id -u)" -eq 0 ] || force+=(--force-not-root)
dpkg --root="$root" --log=/dev/null "${force[@]}" -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "dpkg -i into the scratch root failed"; }

dpkg --root="$root" -L attendance | sort >"$scratch/files"
echo "Files of the package:"
cat "$scratch/files"
for file in /usr/bin/attendance /usr/bin/attendance-tools /usr/bin/attendance-cli /usr/bin/attendance-class \
  /usr/share/applications/attendance.desktop /usr/share/applications/attendance-tools.desktop \
  /usr/share/icons/hicolor/scalable/apps/attendance.svg \
  /usr/share/man/man1/attendance.1.gz /usr/share/man/man1/attendance-tools.1.gz /usr/share/man/man1/attendance-cli.1.gz \
  /usr/share/man/man1/attendance-class.1.gz /usr/share/doc/attendance/copyright \
  /usr/share/doc/attendance/changelog.gz; do
  grep -qx "$file" "$scratch/files" || fail "the package does not install $file"
  [ -e "$root$file" ] || fail "$file is listed but not in the scratch root"
done
for page in attendance attendance-tools attendance-cli; do
  gzip -t "$root/usr/share/man/man1/$page.1.gz" || fail "man page $page is not a valid gzip file"
done
# Both menu entries start the launcher, so that both programs start in the same class folder, each
# under its own name.
applications=$root/usr/share/applications
grep -qx 'Exec=attendance-class %f' "$applications/attendance.desktop" ||
  fail "the roll call's menu entry does not start the launcher"
grep -qx 'Exec=attendance-class --tools %f' "$applications/attendance-tools.desktop" ||
  fail "the menu entry of Attendance Tools does not start the launcher with --tools"
grep -qx 'Name=Attendance Tools' "$applications/attendance-tools.desktop" ||
  fail "the menu entry of Attendance Tools has another name"
if command -v desktop-file-validate >/dev/null; then
  for entry in attendance attendance-tools; do
    desktop-file-validate "$applications/$entry.desktop" || fail "invalid menu entry $entry.desktop"
  done
fi

# Every library the installed programs load belongs to a package that Depends names.
for program in attendance attendance-tools attendance-cli; do
  for library in $(objdump -p "$root/usr/bin/$program" | awk '/NEEDED/ { print $2 }'); do
    # The library's own folder tells it from copies for other architectures (lib32, ...).
    path=$(ldd "$root/usr/bin/$program" | awk -v name="$library" '$1 == name { print $3 }')
    [ -n "$path" ] || fail "$program: $library is not found on the machine"
    owner=$(dpkg -S "*/$(basename "$(dirname "$path")")/$library" 2>/dev/null | head -n1 | cut -d: -f1)
    [ -n "$owner" ] || fail "no package of the machine holds $library"
    grep -qxF "$owner" <<<"$dependedOn" || fail "$program needs $library of $owner, which Depends does not name"
  done
done

help=$("$root/usr/bin/attendance-cli" --help) || fail "the installed attendance-cli --help failed"
grep -q '^Usage: attendance-cli COMMAND' <<<"$help" || fail "unexpected help: $help"
echo "PASS"
