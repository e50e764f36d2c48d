#!/usr/bin/env bash
# Remakes docs/lighting.md, its diagram (docs/lighting-diagram.svg) and its pictures
# (docs/lighting-*.png) from the program itself, on a private virtual display (Xvfb) with
# Mesa's llvmpipe. The suite's docs test fails until the page matches the program again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
ensurePackages "${buildPackages[@]}" "${runPackages[@]}" "${testPackages[@]}"
ensureFreeglutSource "$top/build-web/freeglut"

build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBENZENE_WERROR=ON \
  -DBENZENE_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target docs_tests >/dev/null
BENZENE_DOCS_WRITE="$top/docs" BENZENE_GL_DRIVER=llvmpipe \
  xvfb-run -a -s "-screen 0 1280x1024x24 ${xvfbOptions[*]}" "$build/tests/docs_tests" \
  --gtest_brief=1
ls "$top"/docs/lighting*
