# Sourced by the scripts beside it. Makes sure the Debian packages a step needs are installed,
# installing what is missing when it can (as root, or through sudo without a password) and
# otherwise saying exactly what to install.

buildPackages=(cmake g++ make freeglut3-dev libglu1-mesa-dev libgl-dev libx11-dev)
runPackages=(libgl1-mesa-dri xvfb xauth x11-apps x11-utils xdotool imagemagick)
testPackages=(libgtest-dev libxdamage-dev libxtst-dev apitrace gdb valgrind mesa-utils
  libbenchmark-dev desktop-file-utils dpkg-dev file mesa-vulkan-drivers weston xwayland
  lintian rpm rpmlint mandoc appstream bsdextrautils unzip stress-ng)

checkPackages=(clang clang-tidy clang-format cppcheck git)
webPackages=(emscripten cmake python3 chromium firefox-esr webkit2gtk-driver fonts-dejavu-core)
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

# How long a step waits for another package manager to let go of its locks before it gives up: a
# new desktop's automatic updates hold them for minutes after its first boot.
packageLockSeconds=600

# Prints "PATH, held by process PID (COMMAND)" for the first of apt's and dpkg's lock files, as
# this system's apt configuration places them, that a process holds; nothing when none is held.
# apt and dpkg take POSIX record locks (fcntl), which lslocks lists with their holder.
packageLockHolder() {
  local status="" lists="" archives=""
  eval "$(apt-config shell status Dir::State::status/f lists Dir::State::lists/d \
    archives Dir::Cache::archives/d)"
  local locks=("${status%/*}/lock-frontend" "${status%/*}/lock" "${lists%/}/lock"
    "${archives%/}/lock")
  local pid command path lock
  while read -r pid command path; do
    for lock in "${locks[@]}"; do
      if [ "$path" = "$lock" ] && [ "$pid" != "$$" ]; then
        echo "$path, held by process $pid ($command)"
        return 0
      fi
    done
  done < <(lslocks --noheadings --raw --output PID,COMMAND,PATH 2>/dev/null)
}

# Waits until no process holds a lock of apt's or dpkg's, for packageLockSeconds at the most;
# says once, in a line of its own, what it waits for. Fails with a message when the time is up.
waitForPackageManager() {
  local deadline=$((SECONDS + packageLockSeconds)) said=0 holder
  while holder=$(packageLockHolder) && [ -n "$holder" ]; do
    if [ "$said" = 0 ]; then
      echo "benzene: waiting for another package manager to finish: $holder" \
        "(up to $((packageLockSeconds / 60)) min)" >&2
      said=1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "benzene: gave up after $((packageLockSeconds / 60)) min: $holder. Try again once" \
        "it is done." >&2
      return 1
    fi
    sleep 1
  done
}

# apt-get update, once the package manager is free. It does not wait for the lists' lock itself,
# so where another process has taken it since, it waits again, within the same time.
updatePackageLists() {
  local deadline=$((SECONDS + packageLockSeconds)) output
  waitForPackageManager || return 1
  until output=$("${asRoot[@]}" env LC_ALL=C apt-get update -qq 2>&1); do
    if [[ "$output" != *"Could not get lock"* ]] || [ "$SECONDS" -ge "$deadline" ]; then
      printf '%s\n' "$output" >&2
      return 1
    fi
    waitForPackageManager || return 1
  done
  [ -z "$output" ] || printf '%s\n' "$output" >&2
}

# apt-get install of the packages named, once the package manager is free; apt-get itself waits
# for dpkg's locks (quietly, under -qq) where another process takes them meanwhile.
installPackages() {
  waitForPackageManager || return 1
  "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$packageLockSeconds" \
    install -y -qq --no-install-recommends "$@" >&2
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
  updatePackageLists && installPackages "${missing[@]}"
}

# The options of the private virtual X servers (Xvfb) that the scripts start, beside the screen:
# local connections only, and -noreset, which keeps the server from resetting, and dropping
# connections, whenever its last client leaves. BENZENE_XVFB_OPTIONS gives others (-listen tcp,
# or -extension MIT-SHM for a server without shared memory, as over ssh -X).
read -r -a xvfbOptions <<<"${BENZENE_XVFB_OPTIONS:--nolisten tcp -noreset}"

# Starts a private virtual X server (Xvfb) on a free display number, exports DISPLAY for it and
# leaves its process id in xvfbPid.
startPrivateDisplay() {
  local displayFile
  displayFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 640x480x24 "${xvfbOptions[@]}" 3>"$displayFile" 2>/dev/null &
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

# Downloads Debian's source package `name` into the folder `download`, with the system's package
# lists where they name source packages, and otherwise with lists of the run's own: the system's
# entries made deb-src, in a source list, lists and a cache kept in `state`. Nothing of the
# system's is changed, so no root is needed and runs at once do not meet; the index is checked
# against the keys the system's entries name, as apt checks it for them.
downloadDebianSource() {
  local name=$1 download=$2 state=$3
  if (cd "$download" && apt-get source -qq --download-only "$name" >/dev/null 2>&1); then
    return 0
  fi
  local list="" parts=""
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache/archives/partial"
  # deb822 stanzas of type deb, and one-line deb entries, each made its deb-src twin.
  local file
  for file in "${parts%/}"/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
  done >"$state/sources.list.d/system.sources"
  for file in "$list" "${parts%/}"/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^deb /deb-src /p' "$file"
  done >"$state/sources.list"
  # The system's hooks after an update (AppStream's rewrites a cache of the system's) are not
  # for these lists.
  printf '#clear APT::Update::Pre-Invoke;\n#clear APT::Update::Post-Invoke;\n#clear %s;\n' \
    'APT::Update::Post-Invoke-Success' >"$state/apt.conf"
  local private=(-c "$state/apt.conf" -o "Dir::Etc::SourceList=$state/sources.list"
    -o "Dir::Etc::SourceParts=$state/sources.list.d" -o "Dir::State::Lists=$state/lists/"
    -o "Dir::Cache=$state/cache/")
  apt-get "${private[@]}" update -qq >&2 &&
    (cd "$download" && apt-get "${private[@]}" source -qq --download-only "$name" >/dev/null)
}

# Unpacks Debian's source package of freeglut into `folder` once, and leaves it there. It is
# fetched and unpacked in a folder of this run's own beside it and renamed into place, so that
# two runs in one checkout do not meet, and one that is interrupted leaves no half tree behind.
ensureFreeglutSource() {
  local folder=$1
  ls "$folder"/freeglut-*/src/fg_font_data.c >/dev/null 2>&1 && return 0
  ensurePackages dpkg-dev
  mkdir -p "$(dirname "$folder")"
  (
    work=$(mktemp -d "$folder.partial.XXXXXX")
    state=$(mktemp -d)
    trap 'rm -rf "$work" "$state"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    mkdir "$state/download" "$work/source"
    # Run as root, apt downloads as an unprivileged user of its own, which must reach the folders.
    chmod 755 "$state"
    if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$state/download"; fi
    downloadDebianSource freeglut "$state/download" "$state" || exit 1
    dsc=$(ls "$state"/download/freeglut_*.dsc | head -n 1)
    # apt has checked each file against the signed index; dpkg-source would check the .dsc's own
    # signature only with Debian's developers' keys, and says so at length where they are absent.
    if ! (cd "$work/source" && dpkg-source -x "$dsc" >"$state/unpack.log" 2>&1); then
      cat "$state/unpack.log" >&2
      exit 1
    fi
    # A folder left by an older, interrupted run is set aside; one that another run has just
    # renamed into place is whole, and kept.
    if ! mv -T "$work/source" "$folder" 2>/dev/null; then
      ls "$folder"/freeglut-*/src/fg_font_data.c >/dev/null 2>&1 && exit 0
      mv -T "$folder" "$work/stale" && mv -T "$work/source" "$folder" || exit 1
    fi
  )
}

# Emscripten, as the page and the benchmark's floor are built with it, alike: -O2, for a key
# frame runs some 40,000 vertices through the subset, which -O2 does in two thirds of -Os's time
# under a phone's CPU for a little more of page (-O3 is no faster); warnings as errors; a browser's
# page with no file system that ends with the program. INCOMING_MODULE_JS_API names the
# properties of the loader's Module that Emscripten's own runtime reads, and it reads no others:
# the WebAssembly and its instantiation, the canvas, the output and the exit. The page's hooks
# that the browser's GLUT calls (onFrame, onPress, onPixel, noWebGL2) are read by its own library
# code, through Module[...], which the setting does not govern.
emscriptenCompile=(-O2 -Wall -Wextra -Wpedantic -Werror)
emscriptenLink=(-sENVIRONMENT=web -sFILESYSTEM=0 -sEXIT_RUNTIME=1
  -sINCOMING_MODULE_JS_API=canvas,wasmBinary,instantiateWasm,print,printErr,onExit)
# Debian's emscripten finds its JavaScript optimiser's parser (acorn) only under this NODE_PATH.
useEmscripten() { export NODE_PATH=/usr/share/nodejs; }
# Its tools, the JavaScript optimiser among them.
emscriptenTools=/usr/share/emscripten/tools

# Node.js and npm, from Debian's packages where the system has neither (a system that has a
# Node.js of its own keeps it, and its npm with it).
ensureNode() {
  if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    return 0
  fi
  ensurePackages nodejs npm
}

