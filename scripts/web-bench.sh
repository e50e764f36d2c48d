#!/usr/bin/env bash
# Measures the browser build beside its floor (a page made the same way that draws one
# triangle) and beside 3Dmol.js, NGL and Mol* showing the same benzene, all in one run of
# headless Chromium over a local HTTP server on 127.0.0.1. Prints a table in Markdown.
#
#   scripts/web-bench.sh [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"

"$top/scripts/web.sh" >/dev/null
build="$top/build-bench-web"
mkdir -p "$build/node"
export NODE_PATH=/usr/share/nodejs
common=(-Os -Wall -Wextra -Wpedantic -Werror)
em++ "${common[@]}" -std=c++17 -fno-exceptions -fno-rtti "$top/bench/web/floor.cpp" \
  -sENVIRONMENT=web -sFILESYSTEM=0 -sEXIT_RUNTIME=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 \
  -sINCOMING_MODULE_JS_API=canvas,wasmBinary,print,printErr,onExit,onFrame,noWebGL2 \
  -o "$build/floor.js"
python3 "$top/web/page/assemble.py" "$top/web/page/page.html" "$top/web/page/loader.js" \
  "$build/floor.js" "$build/floor.wasm" "$build/floor.html"
cp "$top/build-web/benzene.html" "$build/benzene.html"

cp "$top/bench/web/package.json" "$top/bench/web/package-lock.json" "$build/node/"
(cd "$build/node" && npm ci --no-audit --no-fund --loglevel=error >npm.log 2>&1) ||
  { cat "$build/node/npm.log" >&2; exit 1; }
NODE_PATH="$build/node/node_modules" node "$top/bench/web/bench.js" "$build" "${1:-5}"
