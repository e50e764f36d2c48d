#!/usr/bin/env bash
# Cross-builds the viewer for 64-bit Windows into build-windows/ and leaves
# build-windows/benzene-<version>-win64.zip there. It installs what is missing: the MinGW-w64
# cross compiler and, for the tests, Wine. freeglut for Windows is built here from Debian's own
# source package of freeglut, with the same cross compiler, once: nothing else is downloaded,
# and no prebuilt Windows binary is used.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"

ensurePackages "${windowsPackages[@]}"

build="$top/build-windows"
toolchain="$top/cmake/mingw-w64-x86_64.cmake"
freeglut="$build/freeglut"
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"

if [ ! -f "$freeglut/install/include/GL/glut.h" ]; then
  ensureFreeglutSource "$freeglut/source"
  rm -rf "$freeglut/build" "$freeglut/install"
  sourceTree=$(find "$freeglut/source" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n 1)
  [ -n "$sourceTree" ] || { echo "benzene: no freeglut source tree was unpacked" >&2; exit 1; }
  # Static, so that the executable needs no freeglut DLL; REPLACE_GLUT installs GL/glut.h, which
  # the viewer includes, and names the library glut.
  cmake -S "$sourceTree" -B "$freeglut/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$freeglut/install" \
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_REPLACE_GLUT=ON \
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF >"$freeglut/build.log" 2>&1 &&
    cmake --build "$freeglut/build" -j "$jobs" >>"$freeglut/build.log" 2>&1 &&
    cmake --install "$freeglut/build" >>"$freeglut/build.log" 2>&1 ||
    { cat "$freeglut/build.log" >&2; echo "benzene: freeglut did not build" >&2; exit 1; }
  echo "built freeglut for Windows from $(basename "$sourceTree") (log: $freeglut/build.log)"
fi

cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$freeglut/install" -DBUILD_TESTING=OFF -DBENZENE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G ZIP >/dev/null)
ls "$build"/benzene-*-win64.zip
