#!/usr/bin/env bash
# The set-up scripts wait for another package manager: each lock is held as apt and dpkg take
# it (a POSIX record lock, fcntl), by another process, on lock files of the test's own that an
# apt configuration of its own names; the script must wait, say once who holds the lock, and go
# on when it is released, or give up with a message when it is never released.
#
#   package_locks_test.sh TOP    TOP: the project's folder, whose scripts/deps.sh is tested
set -uo pipefail
top=$1
command -v apt-get >/dev/null 2>&1 || { echo "no apt here: nothing to test"; exit 77; }
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/harness.sh"
patience=120  # seconds: every wait is for an event, bounded by this

# A package manager of the test's own: its dpkg status, lists, cache and sources, a local
# repository with one package, and a dpkg that only notes how it was called.
chmod 755 "$work"
mkdir -p "$work/dpkg" "$work/log" "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" \
  "$work/package/DEBIAN" "$work/repository"
touch "$work/dpkg/status"
printf 'Package: benzene-lock-probe\nVersion: 1.0\nArchitecture: all\nMaintainer: %s\nDescription: %s\n' \
  'nobody <nobody@invalid>' 'a package that the lock test installs' >"$work/package/DEBIAN/control"
dpkg-deb --build "$work/package" "$work/repository/probe.deb" >/dev/null
(cd "$work/repository" && dpkg-scanpackages -m . >Packages 2>/dev/null)
echo "deb [trusted=yes] file:$work/repository ./" >"$work/sources.list"
printf '#!/bin/sh\necho "$@" >>%s/dpkg-calls\n' "$work" >"$work/dpkg.sh"
chmod +x "$work/dpkg.sh"
cat >"$work/apt.conf" <<CONF
Dir::State::status "$work/dpkg/status";
Dir::State::Lists "$work/lists/";
Dir::State::extended_states "$work/extended_states";
Dir::Cache "$work/cache/";
Dir::Log "$work/log/";
Dir::Etc::SourceList "$work/sources.list";
Dir::Etc::SourceParts "$work/parts/";
Dir::Bin::dpkg "$work/dpkg.sh";
#clear APT::Update::Post-Invoke-Success;
#clear DPkg::Post-Invoke;
CONF
export APT_CONFIG="$work/apt.conf"

# Holds `lock` as apt does, from another process, until `release` is called; its pid is left in
# holder.
hold() {
  rm -f "$work/held"
  mkfifo "$work/release" 2>/dev/null || true
  python3 -c '
import fcntl, sys
lock = open(sys.argv[1], "a")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
sys.stdin.read()' "$1" "$work/held" <"$work/release" &
  holder=$!
  exec 3>"$work/release"
  waitFor test -e "$work/held" || fail "the lock on $1 was not taken"
}
release() {
  exec 3>&-
  waitFor finished "$holder" || fail "the holder of a lock did not let it go"
}

# Runs a function of deps.sh in the background, with its standard error in `log`; its pid is
# left in script.
runStep() {
  local log=$1
  shift
  bash -c 'source "$1/scripts/deps.sh"; asRoot=(); packageLockSeconds=$2; shift 2; "$@"' \
    step "$top" "${lockSeconds:-600}" "$@" 2>"$log" 3>&- &
  script=$!
}
said() { grep -c "benzene: waiting for another package manager" "$1"; }
running() { kill -0 "$1" 2>/dev/null; }
finished() { ! running "$1"; }

# Each step waits for the lock that it takes: the lists' for an update, dpkg's for an install.
check() {
  local what=$1 lock=$2 log="$work/$1.log"
  shift 2
  hold "$lock"
  runStep "$log" "$@"
  if ! waitFor grep -q "benzene: waiting for another package manager" "$log"; then
    fail "$what: said nothing while $lock was held"
  fi
  grep -q "$lock, held by process $holder (python3)" "$log" ||
    fail "$what: did not name the lock and its holder: $(cat "$log")"
  # Held a while longer, as another package manager would: long enough for a step that says it
  # again at each look at the lock to be seen doing so.
  sleep 3
  running "$script" || fail "$what: did not wait for the lock"
  [ ! -e "$work/dpkg-calls" ] || ! grep -q -- --unpack "$work/dpkg-calls" ||
    fail "$what: dpkg ran while its lock was held"
  release
  waitFor finished "$script" || fail "$what: did not go on once the lock was released"
  wait "$script" || fail "$what: failed once the lock was released: $(cat "$log")"
  [ "$(said "$log")" = 1 ] || fail "$what: said it was waiting $(said "$log") times, not once"
}

check update "$work/lists/lock" updatePackageLists
check install "$work/dpkg/lock-frontend" installPackages benzene-lock-probe
grep -q -- "--unpack.*probe.deb" "$work/dpkg-calls" || fail "install: the package was not installed"

# The lists' lock free when the update looks, then taken by another process before apt-get
# update runs, which does not wait for it: the update meets the lock, and the step waits again,
# says so, and goes on once it is released. The step's own look at the locks is wrapped, to
# hold the lock just after the first look has found it free.
log="$work/taken-meanwhile.log"
rm -f "$work/looked" "$work/held"
bash -c 'source "$1/scripts/deps.sh"; asRoot=(); packageLockSeconds=600; work=$2
  eval "lookedOnce() $(declare -f waitForPackageManager | tail -n +2)"
  waitForPackageManager() {
    lookedOnce || return 1
    [ -e "$work/looked" ] && return 0
    : >"$work/looked"
    until [ -e "$work/held" ]; do sleep 0.05; done
  }
  updatePackageLists' step "$top" "$work" 2>"$log" 3>&- &
script=$!
waitFor test -e "$work/looked" || fail "taken meanwhile: the update did not look at the locks"
hold "$work/lists/lock"
if ! waitFor grep -q "benzene: waiting for another package manager to finish: $work/lists/lock, held by process $holder" "$log"; then
  fail "taken meanwhile: the update did not wait for the lock it met: $(cat "$log")"
fi
running "$script" || fail "taken meanwhile: the update gave up on the lock it met: $(cat "$log")"
release
waitFor finished "$script" || fail "taken meanwhile: did not go on once the lock was released"
wait "$script" || fail "taken meanwhile: failed once the lock was released: $(cat "$log")"
ls "$work/lists/" | grep -q Packages || fail "taken meanwhile: the lists were not updated"

# A lock that is never released: the step gives up with a message, and installs nothing.
rm -f "$work/dpkg-calls"
hold "$work/dpkg/lock-frontend"
lockSeconds=2 runStep "$work/gives-up.log" installPackages benzene-lock-probe
waitFor finished "$script" || fail "a lock never released was waited for past its time"
wait "$script" && fail "a lock never released: the step reported success"
grep -q "benzene: gave up after .*$work/dpkg/lock-frontend, held by process $holder" \
  "$work/gives-up.log" || fail "gave up without saying why: $(cat "$work/gives-up.log")"
[ ! -e "$work/dpkg-calls" ] || ! grep -q -- --unpack "$work/dpkg-calls" ||
  fail "a lock never released: dpkg ran all the same"
release

[ "$failures" = 0 ] || exit 1
echo "the set-up waits for the package manager's locks, says who holds them, and goes on"
