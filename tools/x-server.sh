#!/bin/sh
# A private X server with a window manager for the tests that need a real
# display: modal message boxes with their own event loops, the keyboard as
# the X server delivers it.
#
#   x-server.sh start DIR   writes the display to use into DIR/display
#   x-server.sh stop DIR    stops what start started
#
# When DISPLAY is already set, that display is used and nothing is started.
set -eu

command=${1:?usage: x-server.sh start|stop DIR}
dir=${2:?usage: x-server.sh start|stop DIR}

stop() {
    for name in wm xvfb; do
        if [ -f "$dir/$name.pid" ]; then
            kill "$(cat "$dir/$name.pid")" 2>/dev/null || true
            rm -f "$dir/$name.pid"
        fi
    done
    rm -f "$dir/display"
}

case $command in
start)
    mkdir -p "$dir"
    stop
    if [ -n "${DISPLAY:-}" ]; then
        echo "$DISPLAY" > "$dir/display"
        echo "using the display $DISPLAY"
        exit 0
    fi
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
    command -v openbox >/dev/null || { echo "openbox is not installed (Debian package openbox)" >&2; exit 1; }
    # -displayfd picks a free display and writes its number once it accepts
    # connections.
    : > "$dir/display.number"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display.number" \
        </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! > "$dir/xvfb.pid"
    tries=0
    while [ ! -s "$dir/display.number" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ] || ! kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null; then
            echo "Xvfb did not start:" >&2
            cat "$dir/xvfb.log" >&2
            stop
            exit 1
        fi
        sleep 0.05
    done
    display=":$(tr -d '[:space:]' < "$dir/display.number")"
    DISPLAY=$display setsid openbox --sm-disable </dev/null >"$dir/wm.log" 2>&1 &
    echo $! > "$dir/wm.pid"
    # The window manager is ready once it has claimed the screen.
    tries=0
    until DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ]; then
            echo "openbox did not start:" >&2
            cat "$dir/wm.log" >&2
            stop
            exit 1
        fi
        sleep 0.05
    done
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
