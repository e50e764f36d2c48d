#!/usr/bin/env bash
# Builds the viewer for the browser: the same C++ compiled to WebAssembly with Emscripten, on the
# OpenGL 1.x subset in web/, into one self-contained page, build-web/benzene.html, whose path it
# prints. It installs what is missing: Debian's emscripten, and for the tests Chromium,
# Firefox ESR, WebKitGTK's WebDriver and Node.
# freeglut's font data comes from Debian's source package of freeglut, fetched once.
#
#   scripts/web.sh            build the page
#   scripts/web.sh --serve    build it, then serve build-web/ on 127.0.0.1 (port 8642, or
#                             BENZENE_WEB_PORT) and print the address
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"

serve=0
for argument in "$@"; do
  case "$argument" in
    --serve) serve=1 ;;
    *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
  esac
done

ensurePackages "${webPackages[@]}"
ensureNode
build="$top/build-web"
mkdir -p "$build"
ensureFreeglutSource "$build/freeglut"
fontData=$(ls "$build"/freeglut/freeglut-*/src/fg_font_data.c | head -n 1)

useEmscripten
cp "$fontData" "$build/fg_font_data.c"
emcc "${emscriptenCompile[@]}" -w -I"$top/web/glut/freeglut_font" -c "$build/fg_font_data.c" \
  -o "$build/fg_font_data.o"
# The page's sources, its JavaScript libraries and its own scripts, as cmake/Sources.cmake lists
# them for the native build too.
listed() { (cd "$top" && cmake -DLIST="$1" -P cmake/Sources.cmake); }
read -r -a sources < <(listed page_sources)
read -r -a libraries < <(listed page_libraries)
read -r -a scripts < <(listed page_scripts)
linked=()
for library in "${libraries[@]}"; do linked+=(--js-library "$top/$library"); done
em++ "${emscriptenCompile[@]}" -std=c++17 -fno-exceptions -fno-rtti -DBENZENE_WEB_GL \
  -I"$top/src" -I"$top/web/include" -I"$top/web" -I"$top/web/glut/freeglut_font" \
  "${sources[@]/#/$top/}" "$build/fg_font_data.o" \
  "${linked[@]}" \
  "${emscriptenLink[@]}" -sALLOW_MEMORY_GROWTH=1 -o "$build/benzene.js"
# The page's own scripts without their comments and spaces, as Emscripten leaves its own: what
# the page carries is what runs.
mkdir -p "$build/scripts"
minified=()
for script in "${scripts[@]}"; do
  node "$emscriptenTools/acorn-optimizer.js" "$top/$script" minifyWhitespace \
    >"$build/scripts/${script##*/}"
  minified+=("$build/scripts/${script##*/}")
done
python3 "$top/web/page/assemble.py" "$top/web/page/page.html" "$build/benzene.wasm" \
  "$build/benzene.html" "${minified[@]}" "$build/benzene.js"

# What the browser tests drive the engines with: puppeteer-core (Chromium, Firefox) and
# selenium-webdriver (WebKitGTK), as the lock file pins them.
mkdir -p "$build/node"
cp "$top/tests/web/tools/browser/package.json" "$top/tests/web/tools/browser/package-lock.json" "$build/node/"
if ! (cd "$build/node" && npm ci --no-audit --no-fund --loglevel=error >npm.log 2>&1); then
  cat "$build/node/npm.log" >&2
  echo "benzene: npm could not install the browser tests' drivers" >&2
  exit 1
fi

echo "$build/benzene.html"

if [ "$serve" = 1 ]; then
  port=${BENZENE_WEB_PORT:-8642}  # another with BENZENE_WEB_PORT
  echo "serving $build on http://127.0.0.1:$port/benzene.html (Ctrl+C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$build" "$port"
fi
