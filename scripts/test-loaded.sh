#!/usr/bin/env bash
# Runs the whole suite, then the sanitizer build's, each with twice as many CPU hogs as cores
# beside it (stress-ng), to show that the suite's verdict does not depend on the machine's load.
# Prints how long each run took. Arguments go to ctest, as with scripts/test.sh.
#
#   scripts/test-loaded.sh [CTEST ARGUMENTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/deps.sh"
ensurePackages stress-ng

hogs=$((2 * $(nproc 2>/dev/null || echo 2)))
status=0
for sanitize in 0 1; do
  stress-ng --cpu "$hogs" --quiet &
  stress=$!
  trap 'kill "$stress" 2>/dev/null || true' EXIT
  begin=$(date +%s)
  BENZENE_SANITIZE=$sanitize "$top/scripts/test.sh" "$@" || status=1
  kill "$stress" 2>/dev/null || true
  wait "$stress" 2>/dev/null || true
  echo "benzene: BENZENE_SANITIZE=$sanitize with $hogs CPU hogs took $(($(date +%s) - begin)) s" >&2
done
exit $status
