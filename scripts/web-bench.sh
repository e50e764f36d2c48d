#!/usr/bin/env bash
# Measures the browser build beside its floor (a page made the same way that draws one
# triangle) and beside 3Dmol.js, NGL and Mol* showing the same benzene, all in one run of
# headless Chromium over a local HTTP server on 127.0.0.1. Prints a table in Markdown.
#
#   scripts/web-bench.sh [RUNS] [--viewer [--with-3dmol]]
#                 (--viewer: the viewer and its floor alone; --with-3dmol: and 3Dmol.js)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"

"$top/scripts/web.sh" >/dev/null
build="$top/build-bench-web"
mkdir -p "$build/node"
useEmscripten
# Emscripten's own WebGL library, which the floor calls, at version 2 alone.
em++ "${emscriptenCompile[@]}" -std=c++17 -fno-exceptions -fno-rtti "$top/bench/web/floor.cpp" \
  "${emscriptenLink[@]}" -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -o "$build/floor.js"
# The page's own scripts, minified by scripts/web.sh, in the order cmake/Sources.cmake lists them.
read -r -a scripts < <(cd "$top" && cmake -DLIST=page_scripts -P cmake/Sources.cmake)
minified=()
for script in "${scripts[@]}"; do minified+=("$top/build-web/scripts/${script##*/}"); done
python3 "$top/web/page/assemble.py" "$top/web/page/page.html" "$build/floor.wasm" \
  "$build/floor.html" "${minified[@]}" "$build/floor.js"
cp "$top/build-web/benzene.html" "$build/benzene.html"

cp "$top/bench/web/package.json" "$top/bench/web/package-lock.json" "$build/node/"
(cd "$build/node" && npm ci --no-audit --no-fund --loglevel=error >npm.log 2>&1) ||
  { cat "$build/node/npm.log" >&2; exit 1; }
NODE_PATH="$build/node/node_modules" node "$top/bench/web/bench.js" "$build" "${1:-5}" "${@:2}"
