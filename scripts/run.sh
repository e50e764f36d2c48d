#!/usr/bin/env bash
# Builds the viewer and opens it. With no display, it runs the viewer on a private virtual
# display instead, saves a picture of its first frame and prints where it is.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"

ensurePackages "${buildPackages[@]}" "${runPackages[@]}"
buildViewer

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$viewerBuild/benzene" "$@"
fi

echo "benzene: no display; running on a private virtual display (Xvfb) to take a picture" >&2
shot="${TMPDIR:-/tmp}/benzene-first-frame.png"
benzene=""
xvfbPid=""
cleanUp() {
  [ -n "$benzene" ] && kill "$benzene" 2>/dev/null || true
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
}
trap cleanUp EXIT
startPrivateDisplay

"$viewerBuild/benzene" "$@" &
benzene=$!
window=$(timeout 20 xdotool search --sync --name "^Une molecule de benzene eclairee$" | head -n 1)
# The window is mapped: wait until its first frame is on it, then keep that picture.
for _ in $(seq 100); do
  xwd -silent -id "$window" | /usr/bin/convert xwd:- "$shot"
  [ "$(/usr/bin/convert "$shot" -format '%[fx:maxima]' info:)" != 0 ] && break
  sleep 0.1
done
xdotool key --window "$window" Escape 2>/dev/null || true  # the window is gone before the key comes up
wait "$benzene" || true
benzene=""
echo "$shot"
