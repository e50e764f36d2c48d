#!/usr/bin/env bash
# prepare: unpacks the Windows zip that scripts/windows.sh made into RUN/benzene and makes a
# Wine prefix of the run's own in RUN/prefix, once for all the Windows tests (the first start in
# a new prefix takes some fifteen seconds, the next ones about two). Exits 77, which CTest counts
# as skipped, when there is no zip.
# clean-up: ends the prefix's Wine server and takes the run's folder away.
set -euo pipefail
action=$1 windowsBuild=$2 run=$3
# No Mono or Gecko: the program needs neither, and their installers would ask on screen.
export WINEPREFIX="$run/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

case "$action" in
  prepare)
    zip=$(ls "$windowsBuild"/benzene-*-win64.zip 2>/dev/null | head -n 1 || true)
    if [ -z "$zip" ]; then
      echo "no Windows zip in $windowsBuild: scripts/windows.sh makes it"
      exit 77
    fi
    rm -rf "$run"
    mkdir -p "$run/unpacked"
    unzip -q "$zip" -d "$run/unpacked"
    mv "$run"/unpacked/benzene-*-win64 "$run/benzene"
    rmdir "$run/unpacked"
    echo "unpacked $(basename "$zip"): $(ls "$run/benzene" | tr '\n' ' ')"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
    echo "made the Wine prefix $WINEPREFIX"
    ;;
  clean-up)
    if [ -d "$WINEPREFIX" ]; then
      wineserver --kill || true
    fi
    rm -rf "$run"
    ;;
  *)
    echo "usage: $0 prepare|clean-up WINDOWS_BUILD RUN" >&2
    exit 2
    ;;
esac
