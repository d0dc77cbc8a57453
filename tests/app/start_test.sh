#!/bin/sh
# The desktop program started where no window can open: --help and --version
# answer, and a start without a display says why and where to turn, and exits
# with status 1 instead of aborting.
set -u
program=${1:?usage: start_test.sh PROGRAM VERSION}
version=${2:?}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# A clean environment: no display of any kind, no platform chosen.
run() {
    env -i PATH=/usr/bin:/bin HOME="${TMPDIR:-/tmp}" LC_ALL=C.UTF-8 "$@"
}

out=$(run "$program" --version 2>&1); status=$?
[ $status -eq 0 ] && [ "$out" = "Tarnwick $version" ] || fail "--version: status $status, '$out'"

out=$(run "$program" --help 2>&1); status=$?
[ $status -eq 0 ] || fail "--help: status $status"
case $out in "Usage: Tarnwick [--help | --version]"*) ;; *) fail "--help printed '$out'" ;; esac
case $out in *"tarnwick-cli"*) ;; *) fail "--help does not point to tarnwick-cli" ;; esac

expected_tail="Start it from a desktop session, or run the analysis with tarnwick-cli (tarnwick-cli --help)."
for display in "" ":97"; do
    if [ -n "$display" ]; then
        # A display that nothing serves.
        err=$(run DISPLAY="$display" "$program" 2>&1 >/dev/null); status=$?
        reason="the display \"$display\" cannot be reached"
    else
        err=$(run "$program" 2>&1 >/dev/null); status=$?
        reason="no display is set (DISPLAY is empty)"
    fi
    [ $status -eq 1 ] || fail "display '$display': status $status, not 1"
    first="Tarnwick: the desktop program needs a graphical session, and $reason."
    [ "$err" = "$first
$expected_tail" ] || fail "display '$display': printed '$err'"
done

[ $failures -eq 0 ] && echo "All checks passed."
exit $failures
