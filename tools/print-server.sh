#!/bin/sh
# A private CUPS daemon for the printing tests: its own configuration, spool
# and socket under DIR, so the machine's printers and settings are never
# touched. It has one queue, "tarnwick-test", the default, whose backend
# writes each job as it arrives to DIR/printed/job-N.
#
#   print-server.sh start DIR   the tests reach it through CUPS_SERVER=DIR/cups.sock
#   print-server.sh stop DIR    stops what start started
#
# Where the daemon cannot run (cupsd missing, or not root), start writes the
# reason to DIR/unavailable and succeeds: the tests skip and say why.
set -eu

command=${1:?usage: print-server.sh start|stop DIR}
dir=${2:?usage: print-server.sh start|stop DIR}
queue=tarnwick-test
. "$(dirname "$0")/fixture-processes.sh"
# The daemon takes absolute paths only.
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

stop() {
    stop_recorded "$dir/cupsd.pid"
}

socket_ready() {
    [ -S "$dir/cups.sock" ]
}

unavailable() {
    echo "$1" > "$dir/unavailable"
    echo "printing tests will be skipped: $1"
    exit 0
}

case $command in
start)
    mkdir -p "$dir"
    stop
    rm -rf "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/printed" "$dir/home" \
        "$dir/unavailable" "$dir/cups.sock"
    cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
    [ -x "$cupsd" ] || unavailable "cupsd is not installed (Debian package cups)"
    [ "$(id -u)" -eq 0 ] || unavailable "a CUPS daemon needs root to start its jobs"
    mkdir -p "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/log" "$dir/home" "$dir/printed" \
        "$dir/serverbin/backend"
    # The daemon's programs are the system's, but for a backend of its own.
    for sub in cgi-bin daemon driver filter monitor notifier; do
        ln -sfn "/usr/lib/cups/$sub" "$dir/serverbin/$sub"
    done
    cat > "$dir/serverbin/backend/tofile" <<'BACKEND'
#!/bin/sh
# tofile:/FOLDER - writes job N's data to FOLDER/job-N, whole once complete.
if [ $# -eq 0 ]; then echo 'direct tofile "Unknown" "Write each job to a file"'; exit 0; fi
folder="${DEVICE_URI#tofile:}"
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$folder/.job-$1" && mv "$folder/.job-$1" "$folder/job-$1"
BACKEND
    # Mode 0700: the daemon runs it as root, so it can write into DIR.
    chmod 700 "$dir/serverbin/backend/tofile"
    cat > "$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
ServerBin $dir/serverbin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
CONF
    setsid "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/cupsd.out" 2>&1 &
    record_pid "$dir/cupsd.pid" $!
    if ! wait_until_running "$dir/cupsd.pid" "$FIXTURE_WAIT_SECONDS" "the CUPS daemon's socket" socket_ready; then
        reason="the CUPS daemon did not start: $(cat "$dir/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -3)"
        stop
        unavailable "$reason"
    fi
    export CUPS_SERVER="$dir/cups.sock"
    # A raw queue: the job reaches the backend as the program sent it.
    lpadmin -p "$queue" -E -v "tofile:$dir/printed" -m raw 2>/dev/null ||
        { stop; unavailable "lpadmin could not add the test queue"; }
    lpadmin -d "$queue" || { stop; unavailable "lpadmin could not make the test queue the default"; }
    echo "CUPS daemon on $dir/cups.sock, default queue $queue"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: print-server.sh start|stop DIR" >&2
    exit 2
    ;;
esac
