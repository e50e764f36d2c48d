#!/usr/bin/env bash
# Debian's source package of freeglut, fetched as the set-up scripts fetch it: two runs at once
# into one folder both succeed and leave one whole tree; a run interrupted midway leaves nothing
# behind, in the folder or in the system's package configuration; and it needs no root. It
# downloads from the system's Debian mirrors.
#
#   debian_source_test.sh TOP    TOP: the project's folder, whose scripts/deps.sh is tested
set -uo pipefail
top=$1
command -v apt-get >/dev/null 2>&1 || { echo "no apt here: nothing to test"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/harness.sh"
patience=600  # seconds: a download from a mirror, bounded generously

fetch() {  # folder, then where its standard error goes
  timeout "$patience" bash -c 'source "$1/scripts/deps.sh"; ensureFreeglutSource "$2"' \
    fetch "$top" "$1" 2>"$2"
}
whole() { ls "$1"/freeglut-*/src/fg_font_data.c >/dev/null 2>&1; }
leftovers() { find "$(dirname "$1")" -maxdepth 1 -name "$(basename "$1").partial.*" | wc -l; }
# What the system's apt reads and keeps: its configuration, its lists, and the caches that its
# hooks after an update rewrite (AppStream's catalog of the archive). AppStream's cache of the
# metainfo installed locally is left out: any appstreamcli run as root writes it again (the
# packaging test's validation, which may run meanwhile), and no apt step touches it.
systemState() {
  find /etc/apt /var/lib/apt/lists /var/cache/swcatalog /var/cache/app-info -maxdepth 2 -type f \
    ! -name '*-local-metainfo.xb' -printf '%p %s %T@\n' 2>/dev/null | sort
}
before=$(systemState)

# Two runs at once.
folder="$work/at-once/freeglut"
mkdir -p "$work/at-once"
fetch "$folder" "$work/first.log" &
first=$!
fetch "$folder" "$work/second.log" &
second=$!
wait "$first" || fail "the first of two runs at once failed: $(cat "$work/first.log")"
wait "$second" || fail "the second of two runs at once failed: $(cat "$work/second.log")"
whole "$folder" || fail "two runs at once left no whole source tree"
[ "$(find "$folder" -mindepth 1 -maxdepth 1 -type d | wc -l)" = 1 ] ||
  fail "two runs at once left more than one tree: $(ls "$folder")"
[ "$(leftovers "$folder")" = 0 ] || fail "two runs at once left their working folders behind"

# A run stopped midway, every process of it at once, as a closed terminal or a cancelled job
# stops it. (SIGTERM: a job that the test starts in the background ignores SIGINT.)
folder="$work/interrupted/freeglut"
mkdir -p "$work/interrupted"
setsid bash -c 'source "$1/scripts/deps.sh"; ensureFreeglutSource "$2"' fetch "$top" "$folder" \
  2>"$work/interrupted.log" &
run=$!
begunOrEnded() { [ "$(leftovers "$folder")" != 0 ] || ! kill -0 "$run" 2>/dev/null; }
waitFor begunOrEnded
if kill -TERM -- "-$run" 2>/dev/null; then
  wait "$run" && fail "an interrupted run reported success"
else
  echo "note: the run ended before it could be interrupted"
  wait "$run"
fi
[ "$(leftovers "$folder")" = 0 ] || fail "an interrupted run left its working folder behind"
whole "$folder" || [ ! -e "$folder" ] || fail "an interrupted run left a half tree in place"
fetch "$folder" "$work/after.log" || fail "a run after an interrupted one failed: $(cat "$work/after.log")"
whole "$folder" || fail "a run after an interrupted one left no whole tree"

# Without root, where the test can be someone else (nobody), with a copy of the scripts in a
# folder that that user can reach: the checkout's own may be private to its owner.
asNobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
  mkdir -m 777 "$work/user"
  chmod 755 "$work"
  cp "$top/scripts/deps.sh" "$work/user/deps.sh"
  chmod 644 "$work/user/deps.sh"
  if asNobody test -r "$work/user/deps.sh"; then
    asNobody env HOME="$work/user" TMPDIR="$work/user" timeout "$patience" \
      bash -c 'source "$1"; ensureFreeglutSource "$2"' fetch "$work/user/deps.sh" \
      "$work/user/freeglut" 2>"$work/user.log" ||
      fail "a run without root failed: $(cat "$work/user.log")"
    whole "$work/user/freeglut" || fail "a run without root left no whole tree"
  else
    echo "note: no run without root: nobody cannot reach $work"
  fi
fi

[ "$(systemState)" = "$before" ] ||
  fail "the system's package configuration or lists changed: $(diff <(echo "$before") <(systemState))"
[ "$failures" = 0 ] || exit 1
echo "freeglut's source: runs at once, an interrupted run and a run without root leave the system as it was"
