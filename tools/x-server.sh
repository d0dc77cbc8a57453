#!/bin/sh
# A private X server with a window manager for the tests that need a real
# display: modal message boxes with their own event loops, the keyboard as
# the X server delivers it.
#
#   x-server.sh start DIR   writes the display to use into DIR/display
#   x-server.sh stop DIR    stops what start started
#
# The server is private even where DISPLAY is set: keys sent to a display
# that others use (a desktop, another suite's tests) would reach their
# windows, and theirs ours. TARNWICK_TEST_DISPLAY names a display to use
# instead, and then nothing is started. Other X servers and other suites'
# private ones may run beside it: Xvfb picks a display no one listens on,
# and a start that fails is tried once more on a new server.
set -eu

command=${1:?usage: x-server.sh start|stop DIR}
dir=${2:?usage: x-server.sh start|stop DIR}
. "$(dirname "$0")/fixture-processes.sh"

stop() {
    stop_recorded "$dir/wm.pid"
    stop_recorded "$dir/xvfb.pid"
    rm -f "$dir/display"
}

display_reported() {
    [ -s "$dir/display.number" ]
}

# A client can connect and talk to the server.
display_answers() {
    DISPLAY=$display xdpyinfo >/dev/null 2>&1
}

# The window manager has claimed the screen.
window_manager_ready() {
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# One attempt: Xvfb, then openbox once the display answers a client.
start_once() {
    # -displayfd: Xvfb takes the first display whose sockets no one holds
    # and writes its number once it accepts connections. It takes no lock
    # file, so a server that chooses its display by the lock files alone may
    # still try the same one; it then fails to listen, and ours goes on.
    # -noreset: a client's leaving (the checks below, each test program)
    # must not restart the server under the next one, which would lose its
    # connection. -r: no key repeats: on a busy machine xdotool may hold a
    # key down past the repeat delay, and a Delete or Tab would act twice.
    : > "$dir/display.number"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -r 3>"$dir/display.number" \
        </dev/null >"$dir/xvfb.log" 2>&1 &
    record_pid "$dir/xvfb.pid" $!
    if ! wait_until_running "$dir/xvfb.pid" "$FIXTURE_WAIT_SECONDS" "Xvfb reporting its display" display_reported; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    display=":$(tr -d '[:space:]' < "$dir/display.number")"
    if ! wait_until_running "$dir/xvfb.pid" "$FIXTURE_WAIT_SECONDS" "the display $display answering a client" \
        display_answers; then
        echo "Xvfb on $display does not answer:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    DISPLAY=$display setsid openbox --sm-disable </dev/null >"$dir/wm.log" 2>&1 &
    record_pid "$dir/wm.pid" $!
    if ! wait_until_running "$dir/wm.pid" "$FIXTURE_WAIT_SECONDS" "openbox managing $display" window_manager_ready; then
        echo "openbox did not start on $display (Xvfb $(recorded_running "$dir/xvfb.pid" && echo running || echo ended)):" >&2
        cat "$dir/wm.log" "$dir/xvfb.log" >&2
        return 1
    fi
}

case $command in
start)
    mkdir -p "$dir"
    stop
    if [ -n "${TARNWICK_TEST_DISPLAY:-}" ]; then
        echo "$TARNWICK_TEST_DISPLAY" > "$dir/display"
        echo "using the display $TARNWICK_TEST_DISPLAY"
        exit 0
    fi
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
    command -v openbox >/dev/null || { echo "openbox is not installed (Debian package openbox)" >&2; exit 1; }
    command -v xdpyinfo >/dev/null || { echo "xdpyinfo is not installed (Debian package x11-utils)" >&2; exit 1; }
    if ! start_once; then
        stop
        echo "trying once more with a new X server" >&2
        start_once || { stop; exit 1; }
    fi
    echo "$display" > "$dir/display"
    echo "started Xvfb and openbox on $display"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: x-server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
