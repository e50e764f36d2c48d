#!/usr/bin/env bash
# What a user installs and what a distribution takes: `cmake --install` into a fresh prefix, then
# the Debian and RPM packages that CPack makes, each file in place and each distribution's own
# checker satisfied: lintian with no error or warning, rpmlint with no error but the missing
# signature (signing is the distributor's step), mandoc, appstreamcli and desktop-file-validate.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.benzeneviewer.benzene
files=(bin/benzene share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/benzene.svg share/man/man1/benzene.1.gz
  share/doc/benzene/LICENSE share/doc/benzene/copyright share/doc/benzene/changelog.gz)

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in "${files[@]}"; do
  [ -f "$work/prefix/$file" ] || fail "the installed tree lacks $file"
done
[ -x "$work/prefix/bin/benzene" ] || fail "bin/benzene is not executable"

echo "== mandoc"
gunzip -c "$work/prefix/share/man/man1/benzene.1.gz" >"$work/benzene.1"
lint=$(mandoc -T lint -W warning "$work/benzene.1" 2>&1) || fail "mandoc: $lint"
[ -z "$lint" ] || fail "mandoc: $lint"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES DIAGNOSTICS \
  "SEE ALSO"; do
  grep -q "^\.SH \"\?$section\"\?\$" "$work/benzene.1" || fail "the man page has no $section"
done
mandoc -T utf8 "$work/benzene.1" | col -b | grep -q "Erreur OpenGL: code" ||
  fail "the man page does not render its diagnostics"

echo "== appstreamcli"
appstreamcli validate --no-net --pedantic "$work/prefix/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -q "<release version=\"$version\"" "$work/prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo release is not the version $version"
grep -q "benzene $version" "$work/benzene.1" || fail "the man page is not of version $version"

echo "== desktop-file-validate"
desktop-file-validate "$work/prefix/share/applications/$id.desktop" || fail "desktop-file-validate"

(cd "$build" && cpack -G "DEB;RPM" -B "$work/package" >/dev/null) || fail "cpack could not make the packages"
deb=$(ls "$work"/package/*.deb)
rpm=$(ls "$work"/package/*.rpm)

echo "== the Debian package"
[ "$(dpkg-deb -f "$deb" Package)" = benzene ] || fail "package name"
contents=$(dpkg-deb -c "$deb")
for file in "${files[@]}"; do
  grep -q " ./usr/$file\$" <<<"$contents" || fail "the Debian package lacks /usr/$file"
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
echo "== lintian"
lintian --tag-display-limit 0 "$deb" | tee "$work/lintian.txt"
if grep -qE '^[EW]: ' "$work/lintian.txt"; then
  fail "lintian found errors or warnings"
fi

echo "== the RPM package"
listing=$(rpm -qpl "$rpm")
for file in "${files[@]}"; do
  grep -qx "/usr/$file" <<<"$listing" || fail "the RPM lacks /usr/$file"
done
requires=$(rpm -qpR "$rpm")
grep -q 'libglut' <<<"$requires" || fail "the RPM does not require GLUT"
# Package names of tools, not the libraries (libgcc_s and the like) that a program may load.
if grep -qE -- '-devel|^cmake|^gcc|^g\+\+|^clang' <<<"$requires"; then
  fail "a build tool among the RPM's requirements"
fi
echo "== rpmlint"
rpmlint "$rpm" | tee "$work/rpmlint.txt" || true  # its status counts the signature too
errors=$(grep -E ': E: ' "$work/rpmlint.txt" | grep -v ': E: no-signature$' || true)
[ -z "$errors" ] || fail "rpmlint found errors: $errors"
grep -qE '[0-9]+ packages and 0 specfiles checked' "$work/rpmlint.txt" || fail "rpmlint checked nothing"
echo "installed and packaged: $(basename "$deb") $(basename "$rpm")"
