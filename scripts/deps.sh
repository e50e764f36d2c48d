# Sourced by the scripts beside it. Makes sure the Debian packages a step needs are installed,
# installing what is missing when it can (as root, or through sudo without a password) and
# otherwise saying exactly what to install.

buildPackages=(cmake g++ make freeglut3-dev libglu1-mesa-dev libgl-dev libx11-dev)
runPackages=(libgl1-mesa-dri xvfb xauth x11-apps x11-utils xdotool imagemagick)
testPackages=(libgtest-dev libxdamage-dev libxtst-dev apitrace gdb valgrind mesa-utils
  libbenchmark-dev desktop-file-utils dpkg-dev file mesa-vulkan-drivers weston xwayland
  lintian rpm rpmlint mandoc appstream bsdextrautils unzip stress-ng)

checkPackages=(clang clang-tidy clang-format cppcheck git)
webPackages=(emscripten python3 chromium firefox-esr webkit2gtk-driver fonts-dejavu-core)
windowsPackages=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev zip
  wine wine64 xvfb xauth xdotool)

# Leaves in asRoot what runs a command as root: nothing for root itself, sudo where it needs no
# password. Fails when there is neither.
findRootCommand() {
  asRoot=()
  [ "$(id -u)" -eq 0 ] && return 0
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    asRoot=(sudo)
    return 0
  fi
  return 1
}

ensurePackages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "benzene: this is not a Debian-style system; make sure these (or your system's" \
      "equivalents) are installed: $*" >&2
    return 0
  fi
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  if ! findRootCommand; then
    echo "benzene: missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  echo "benzene: installing ${missing[*]}" >&2
  "${asRoot[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${asRoot[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
}

# Starts a private virtual X server (Xvfb) on a free display number, exports DISPLAY for it and
# leaves its process id in xvfbPid. -noreset keeps it from resetting, and dropping connections,
# whenever its last client leaves.
startPrivateDisplay() {
  local displayFile
  displayFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$displayFile" 2>/dev/null &
  xvfbPid=$!
  for _ in $(seq 100); do [ -s "$displayFile" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$displayFile")"
  rm -f "$displayFile"
}

# Builds the viewer alone, for running it, into build-viewer/.
buildViewer() {
  viewerBuild="$top/build-viewer"
  cmake -S "$top" -B "$viewerBuild" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$viewerBuild" --target benzene -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
}

# Unpacks Debian's source package `name` into `folder` with apt-get source. Where the system's
# package lists name no source packages, a deb-src entry is made for each of its deb entries for
# the time it takes, and taken away again.
fetchDebianSource() {
  local name=$1 folder=$2
  if (cd "$folder" && apt-get source -qq "$name" >/dev/null 2>&1); then
    return 0
  fi
  if ! findRootCommand; then
    echo "benzene: apt-get source $name needs a deb-src entry in the package sources; add" \
      "one as root, run apt-get update, and try again" >&2
    return 1
  fi
  local entry=/etc/apt/sources.list.d/benzene-sources-for-a-build.sources
  local oneLine=/etc/apt/sources.list.d/benzene-sources-for-a-build.list
  # deb822 stanzas of type deb, and one-line deb entries, each turned into its deb-src twin.
  local file stanzas="" lines=""
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$entry" ] || continue
    stanzas+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
                      sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file")$'\n\n'
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && [ "$file" != "$oneLine" ] || continue
    lines+=$(sed -n 's/^deb /deb-src /p' "$file")$'\n'
  done
  printf '%s' "$stanzas" | "${asRoot[@]}" tee "$entry" >/dev/null
  printf '%s' "$lines" | "${asRoot[@]}" tee "$oneLine" >/dev/null
  "${asRoot[@]}" apt-get update -qq >&2 || true
  local status=0
  (cd "$folder" && apt-get source -qq "$name" >/dev/null) || status=$?
  "${asRoot[@]}" rm -f "$entry" "$oneLine"
  "${asRoot[@]}" apt-get update -qq >&2 || true
  return $status
}

# Emscripten, as the page and the benchmark's floor are built with it, alike: -O2, for a key
# frame runs some 40,000 vertices through the subset, which -O2 does in two thirds of -Os's time
# under a phone's CPU for 14 KB more of page (-O3 is no faster); warnings as errors; a browser's
# page with no file system that ends with the program and takes from the page only what the
# loader hands it, the WebAssembly's instantiation included.
emscriptenCompile=(-O2 -Wall -Wextra -Wpedantic -Werror)
emscriptenLink=(-sENVIRONMENT=web -sFILESYSTEM=0 -sEXIT_RUNTIME=1
  -sINCOMING_MODULE_JS_API=canvas,wasmBinary,instantiateWasm,print,printErr,onExit,onFrame,onPress,noWebGL2)
# Debian's emscripten finds its JavaScript optimiser's parser (acorn) only under this NODE_PATH.
useEmscripten() { export NODE_PATH=/usr/share/nodejs; }

# Node.js and npm, from Debian's packages where the system has neither (a system that has a
# Node.js of its own keeps it, and its npm with it).
ensureNode() {
  if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    return 0
  fi
  ensurePackages nodejs npm
}

# Unpacks Debian's source package of freeglut into `folder` once, and leaves it there.
ensureFreeglutSource() {
  local folder=$1
  if ls "$folder"/freeglut-*/src/fg_font_data.c >/dev/null 2>&1; then
    return 0
  fi
  ensurePackages dpkg-dev
  rm -rf "$folder"
  mkdir -p "$folder"
  fetchDebianSource freeglut "$folder"
}
