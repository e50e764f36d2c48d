#!/usr/bin/env bash
# The static checks: the sources and tests built with clang under the same warnings as errors,
# clang-tidy and cppcheck on the program's sources, and clang-format on every C++ file. Any
# finding fails the script.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"

ensurePackages "${buildPackages[@]}" "${testPackages[@]}" "${checkPackages[@]}"
ensureFreeglutSource "$top/build-web/freeglut"
cd "$top"

echo "== clang++ build (warnings as errors)"
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$(nproc 2>/dev/null || echo 2)"

echo "== clang-tidy"
# The program's sources, and every file of the browser build that builds natively, as
# cmake/Sources.cmake lists them: its OpenGL, GLU and GLUT shapes, the JSON, the explanation, the
# steps and the capture (the page's window layer, browser.cpp, and the page's entry points build
# with Emscripten alone).
read -r -a sources < <(cmake -DLIST=checked_sources -P cmake/Sources.cmake)
read -r -a folders < <(cmake -DLIST=checked_folders -P cmake/Sources.cmake)
# It counts the warnings it leaves out of system headers on stderr; only findings matter here.
clang-tidy -p build-clang --quiet "${sources[@]}" 2> >(grep -v ' warnings\? generated\.$' >&2)

echo "== cppcheck"
cppcheck --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr \
  --std=c++17 --quiet -I src src
cppcheck --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr \
  --std=c++17 --quiet -DBENZENE_WEB_GL -I src -I web/include -I web "${folders[@]}"

echo "== clang-format"
mapfile -t cxx < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${cxx[@]}"
echo "static checks passed"
