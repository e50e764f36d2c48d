#!/usr/bin/env bash
# Remakes the README's pictures from the real viewer on a private virtual display:
# docs/start.png, docs/wireframe.png, docs/coloured-lights.png and docs/alternating-bonds.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
ensurePackages "${buildPackages[@]}" "${runPackages[@]}"

build="$top/build-viewer"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target benzene >/dev/null
mkdir -p "$top/docs"

displayFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$displayFile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$displayFile"' EXIT
for _ in $(seq 100); do [ -s "$displayFile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$displayFile")"

# One fresh viewer per look: the keys that lead to it, then a picture once it has drawn.
shoot() {
  local name=$1
  shift
  "$build/benzene" &
  local viewer=$!
  local window
  window=$(timeout 20 xdotool search --sync --name "^Une molecule de benzene eclairee$" | head -n 1)
  sleep 0.5
  [ $# -gt 0 ] && xdotool key --window "$window" "$@" 2>/dev/null
  sleep 0.5
  xwd -silent -id "$window" | /usr/bin/convert xwd:- "$top/docs/$name.png"
  kill "$viewer"
  wait "$viewer" 2>/dev/null || true
  echo "docs/$name.png"
}

shoot start
shoot wireframe space
shoot coloured-lights Return
shoot alternating-bonds o
