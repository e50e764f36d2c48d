#!/usr/bin/env bash
# Remakes the README's pictures from the real viewer on a private virtual display:
# docs/start.png, docs/wireframe.png, docs/coloured-lights.png and docs/alternating-bonds.png;
# and docs/page-phone.png, the browser build on a phone, docs/explain-pixel.png, its
# "Expliquer un pixel" there, and docs/steps-phone.png, its "Pas a pas".
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
ensurePackages "${buildPackages[@]}" "${runPackages[@]}"

buildViewer
mkdir -p "$top/docs"
xvfbPid=""
trap '[ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true' EXIT
startPrivateDisplay

# One fresh viewer per look: the keys that lead to it, then a picture once it has drawn.
shoot() {
  local name=$1
  shift
  "$viewerBuild/benzene" &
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

# The page on a phone's screen, from the browser build (scripts/web.sh makes it, with
# puppeteer-core for the tests).
"$top/scripts/web.sh" >/dev/null
NODE_PATH="$top/build-web/node/node_modules" node "$top/scripts/page-picture.js" \
  "$top/build-web/benzene.html" "$top/docs/page-phone.png"
/usr/bin/convert "$top/docs/page-phone.png" -resize 50% "$top/docs/page-phone.png"
echo docs/page-phone.png
NODE_PATH="$top/build-web/node/node_modules" node "$top/scripts/page-picture.js" --explain \
  "$top/build-web/benzene.html" "$top/docs/explain-pixel.png"
/usr/bin/convert "$top/docs/explain-pixel.png" -resize 50% "$top/docs/explain-pixel.png"
echo docs/explain-pixel.png
NODE_PATH="$top/build-web/node/node_modules" node "$top/scripts/page-picture.js" --steps \
  "$top/build-web/benzene.html" "$top/docs/steps-phone.png"
/usr/bin/convert "$top/docs/steps-phone.png" -resize 50% "$top/docs/steps-phone.png"
echo docs/steps-phone.png
