#!/usr/bin/env bash
# What a user installs: `cmake --install` into a fresh prefix, then the Debian package that CPack
# makes, its files and its control fields.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/bin/benzene" ] || fail "no executable bin/benzene"
[ -f "$work/prefix/share/applications/benzene.desktop" ] || fail "no desktop entry"
[ -f "$work/prefix/share/icons/hicolor/scalable/apps/benzene.svg" ] || fail "no icon"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null) || fail "cpack could not make the package"
deb=$(ls "$work"/package/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = benzene ] || fail "package name"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/benzene ./usr/share/applications/benzene.desktop \
  ./usr/share/icons/hicolor/scalable/apps/benzene.svg; do
  grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
if grep -qE '/(include|lib/cmake)/|\.a$' <<<"$contents"; then
  fail "the package carries build files"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libglut libglu libc6; do
  grep -q "$library" <<<"$depends" || fail "no dependency on $library"
done
grep -qE 'libgl1|libopengl0' <<<"$depends" || fail "no dependency on GL"
if grep -qE -- '-dev|cmake|g\+\+|gcc[^-]' <<<"$depends"; then
  fail "a build tool or header package among the dependencies"
fi
echo "installed and packaged: $(basename "$deb")"
