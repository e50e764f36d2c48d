#!/usr/bin/env bash
# The Windows zip that scripts/windows.sh makes: the program, its README and its licence in one
# folder, and an executable that imports only DLLs that every Windows has. Exits 77, which CTest
# counts as skipped, when there is no zip.
set -euo pipefail
windowsBuild=$1 version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
zip="$windowsBuild/benzene-$version-win64.zip"
if [ ! -f "$zip" ]; then
  echo "no $(basename "$zip") in $windowsBuild: scripts/windows.sh makes it"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
folder="$work/benzene-$version-win64"
for file in benzene.exe README.txt LICENSE.txt; do
  [ -f "$folder/$file" ] || fail "the zip lacks benzene-$version-win64/$file"
done
grep -q "benzene $version" "$folder/README.txt" || fail "the README is not of version $version"

headers=$(x86_64-w64-mingw32-objdump -p "$folder/benzene.exe")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
echo "benzene.exe imports:" $imports
allowed=" KERNEL32.dll USER32.dll GDI32.dll WINMM.dll OPENGL32.dll GLU32.dll msvcrt.dll ADVAPI32.dll "
for dll in $imports; do
  [[ "$allowed" == *" $dll "* ]] || fail "benzene.exe imports $dll, which Windows does not have"
done
for dll in OPENGL32.dll GLU32.dll; do
  [[ " $(echo $imports) " == *" $dll "* ]] || fail "benzene.exe does not import $dll"
done
grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" ||
  fail "benzene.exe is not a console program"
echo "the zip holds: $(cd "$folder" && ls | tr '\n' ' ')"
