# The test fixtures' daemons (tools/x-server.sh, print-server.sh,
# slurm-cluster.sh): waiting for a condition with a deadline, and stopping
# only a process that the fixture itself started. Sourced, with sh or bash.

# Seconds a fixture waits for a daemon's readiness: generous, for a busy
# machine with other suites running.
FIXTURE_WAIT_SECONDS=${FIXTURE_WAIT_SECONDS:-90}

# wait_until SECONDS WHAT COMMAND...
# Runs COMMAND every tenth of a second until it succeeds. After SECONDS,
# says on stderr what it gave up waiting for and fails.
wait_until() {
    wait_until_running "" "$@"
}

# wait_until_running PIDFILE SECONDS WHAT COMMAND...
# As wait_until, but gives up at once when the process recorded in PIDFILE
# (see record_pid) has ended: what it waits for can no longer happen.
wait_until_running() {
    _wait_pidfile=$1 _wait_limit=$2 _wait_what=$3
    shift 3
    _wait_start=$(date +%s)
    until "$@"; do
        if [ -n "$_wait_pidfile" ] && ! recorded_running "$_wait_pidfile"; then
            echo "$_wait_what: the process ended first" >&2
            return 1
        fi
        if [ $(($(date +%s) - _wait_start)) -ge "$_wait_limit" ]; then
            echo "$_wait_what: gave up after $_wait_limit s" >&2
            return 1
        fi
        sleep 0.1
    done
}

# The start time of process PID, in clock ticks since boot: with the pid, it
# names one process, where a pid alone may by now be another's. Nothing for
# a process that has ended, though no one has reaped it yet.
process_start() {
    sed -n 's/.*) \([^Z]\)/\1/p' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20
}

# record_pid PIDFILE PID: PID and its start time.
record_pid() {
    echo "$2 $(process_start "$2")" > "$1"
}

# Whether the process recorded in PIDFILE still runs.
recorded_running() {
    [ -f "$1" ] || return 1
    read -r _pid _start < "$1" || return 1
    [ -n "$_start" ] && [ "$(process_start "$_pid")" = "$_start" ]
}

# stop_recorded PIDFILE: stops the process recorded in PIDFILE, if it still
# runs (after a run cut short its pid may belong to another's process now),
# waits for its end (kills it after 10 s) and removes PIDFILE.
stop_recorded() {
    if recorded_running "$1"; then
        read -r _pid _start < "$1"
        _stop_until_gone "$_pid" recorded_running "$1"
    fi
    rm -f "$1"
}

# Whether process PID runs and is named NAME.
named_running() {
    [ "$(sed -n 's/^[0-9]* (\(.*\)) [^Z].*/\1/p' "/proc/$1/stat" 2>/dev/null)" = "$2" ]
}

# stop_named PIDFILE NAME: as stop_recorded, for a daemon that writes its own
# pid file: stops the process only if it is still a NAME.
stop_named() {
    if [ -s "$1" ] && named_running "$(cat "$1")" "$2"; then
        _pid=$(cat "$1")
        _stop_until_gone "$_pid" named_running "$_pid" "$2"
    fi
    rm -f "$1"
}

# _stop_until_gone PID COMMAND...: TERM, then KILL once COMMAND has held for 10 s.
_stop_until_gone() {
    _pid=$1
    shift
    kill "$_pid" 2>/dev/null || true
    _stop_tries=0
    while "$@" && [ $_stop_tries -lt 100 ]; do
        sleep 0.1
        _stop_tries=$((_stop_tries + 1))
    done
    if "$@"; then kill -9 "$_pid" 2>/dev/null || true; fi
}
