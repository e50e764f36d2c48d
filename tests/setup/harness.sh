# Sourced by the set-up tests: their checks' failures, counted so that every check runs, and a
# wait for an event bounded by `patience` seconds (each test sets its own).

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits for a command to succeed, for `patience` seconds at the most.
waitFor() {
  local deadline=$((SECONDS + patience))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
