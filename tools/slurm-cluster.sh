#!/bin/sh
# A private single-node Slurm cluster for the cluster tests: a munge daemon
# with a key of its own, a slurmctld and a slurmd, their configuration,
# state, spool, logs and sockets all under DIR, so that the machine's own
# Slurm and munge are never touched. One node of two CPUs, one partition.
#
#   slurm-cluster.sh start DIR   the tests reach it through SLURM_CONF=DIR/slurm.conf
#   slurm-cluster.sh stop DIR    stops what start started
#
# Where the cluster cannot run (the daemons missing, or not root), start
# writes the reason to DIR/unavailable and succeeds: the tests skip and say why.
set -eu

command=${1:?usage: slurm-cluster.sh start|stop DIR}
dir=${2:?usage: slurm-cluster.sh start|stop DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
node=tarnwick1
. "$(dirname "$0")/fixture-processes.sh"

# Whether a TCP port is listened on here (state 0A in /proc/net/tcp).
port_in_use() {
    cat /proc/net/tcp /proc/net/tcp6 2>/dev/null |
        awk -v port=":$(printf '%04X' "$1")" '$4 == "0A" && substr($2, length($2) - 4) == port { found = 1 }
                                                END { exit !found }'
}

# Two free ports of its own, away from Slurm's defaults (6817, 6818) and
# apart for each build folder, so that clusters of two checkouts can run at
# once.
free_ports() {
    port=$((20000 + $(echo "$dir" | cksum | cut -d' ' -f1) % 2000 * 2))
    tries=0
    while port_in_use $port || port_in_use $((port + 1)); do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || return 1
        port=$((port + 2))
    done
    controller_port=$port node_port=$((port + 1))
}

# Each daemon writes its own pid file; a file left by a run cut short may
# name another's process by now, which stays untouched.
stop() {
    stop_named "$dir/run/slurmd.pid" slurmd
    stop_named "$dir/run/slurmctld.pid" slurmctld
    stop_named "$dir/run/munged.pid" munged
}

unavailable() {
    echo "$1" > "$dir/unavailable"
    echo "cluster tests will be skipped: $1"
    exit 0
}

# Waits for a condition, or gives up with the daemon's last words.
wait_for() {
    what=$1 log=$2
    shift 2
    if ! wait_until "$FIXTURE_WAIT_SECONDS" "$what" "$@"; then
        reason="$what did not start: $(tail -3 "$log" 2>/dev/null | tr '\n' ' ')"
        stop
        unavailable "$reason"
    fi
}

node_idle() {
    SLURM_CONF="$dir/slurm.conf" sinfo --noheader --nodes=$node --format=%t 2>/dev/null | grep -qx idle
}

case $command in
start)
    stop
    rm -rf "$dir/munge" "$dir/state" "$dir/spool" "$dir/log" "$dir/run" "$dir/unavailable"
    for daemon in munged slurmctld slurmd; do
        command -v $daemon >/dev/null 2>&1 || [ -x /usr/sbin/$daemon ] ||
            unavailable "$daemon is not installed (Debian packages slurm-wlm and munge)"
    done
    PATH=$PATH:/usr/sbin
    [ "$(id -u)" -eq 0 ] || unavailable "a Slurm node needs root to start its jobs as their users"
    # munged insists that only its owner can reach its key and its socket.
    mkdir -p "$dir/munge" "$dir/state" "$dir/spool" "$dir/log" "$dir/run"
    chmod 700 "$dir/munge"
    mungekey --create --keyfile="$dir/munge/munge.key" --force >/dev/null 2>&1 ||
        dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 2>/dev/null
    chmod 400 "$dir/munge/munge.key"
    # --force: the build folder may sit under a folder others can write to.
    munged --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
        --pid-file="$dir/run/munged.pid" --log-file="$dir/log/munged.log" \
        --seed-file="$dir/munge/munged.seed" --force >"$dir/log/munged.out" 2>&1 ||
        { stop; unavailable "munged did not start: $(tail -3 "$dir/log/munged.out" | tr '\n' ' ')"; }
    wait_for munged "$dir/log/munged.log" test -S "$dir/munge/munge.socket"

    free_ports || { stop; unavailable "no two free TCP ports for the Slurm daemons"; }
    : > "$dir/plugstack.conf"
    cat > "$dir/slurm.conf" <<CONF
ClusterName=tarnwick-test
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
PlugStackConfig=$dir/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
# Every finished job, one line each, in a text file.
JobCompType=jobcomp/filetxt
JobCompLoc=$dir/log/jobs.txt
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
# The node as configured, whatever the machine under it.
SlurmdParameters=config_overrides
NodeName=$node NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=2 State=UNKNOWN
PartitionName=test Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
    slurmctld -f "$dir/slurm.conf" -i >"$dir/log/slurmctld.out" 2>&1 ||
        { stop; unavailable "slurmctld did not start: $(tail -3 "$dir/log/slurmctld.out" | tr '\n' ' ')"; }
    slurmd -f "$dir/slurm.conf" -N $node >"$dir/log/slurmd.out" 2>&1 ||
        { stop; unavailable "slurmd did not start: $(tail -3 "$dir/log/slurmd.out" | tr '\n' ' ')"; }
    wait_for "the Slurm node" "$dir/log/slurmd.log" node_idle
    echo "Slurm $(SLURM_CONF="$dir/slurm.conf" sinfo --version) on $dir/slurm.conf: node $node, 2 CPUs, partition test"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: slurm-cluster.sh start|stop DIR" >&2
    exit 2
    ;;
esac
