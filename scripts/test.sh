#!/usr/bin/env bash
# Builds everything and runs the whole suite on a private virtual display (Xvfb).
# BENZENE_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer instead.
# Further arguments go to ctest (for instance -LE slow to leave out the slow tests).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"

ensurePackages "${buildPackages[@]}" "${runPackages[@]}" "${testPackages[@]}"
# freeglut's font data, for the browser build's OpenGL compared natively with Mesa's.
ensureFreeglutSource "$top/build-web/freeglut"

build="$top/build"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBENZENE_WERROR=ON -DBENZENE_SANITIZE=OFF)
if [ "${BENZENE_SANITIZE:-0}" = 1 ]; then
  build="$top/build-sanitize"
  options=(-DCMAKE_BUILD_TYPE=Debug -DBENZENE_WERROR=ON -DBENZENE_SANITIZE=ON)
fi
cmake -S "$top" -B "$build" "${options[@]}"
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"

# The tests that open windows share one X server and read them back from its screen: they take
# turns on it (a lock of CTest's), while the page's tests, which mostly wait for a browser's
# frames, run beside them, four tests at a time in all. The server's options are deps.sh's
# (xvfbOptions, or BENZENE_XVFB_OPTIONS); the remote_x tests start servers of their own, as
# over ssh -X.
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24 ${xvfbOptions[*]}" \
  ctest --output-on-failure --parallel 4 "$@"
