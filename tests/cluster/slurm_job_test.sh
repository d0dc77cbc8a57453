#!/bin/bash
# The calibration grid's Slurm job of docs/CLUSTER.md (tools/calibration_grid_slurm.sh,
# which the page shows in full), submitted to the private cluster of
# tools/slurm-cluster.sh on a small grid: two conditions, three shards each.
#
#   slurm_job_test.sh page SOURCE_DIR
#       the page shows the script as it is in the repository
#   slurm_job_test.sh merged CLUSTER_DIR TOOL_DIR SOURCE_DIR
#       the array job and its merge give the bytes of one run of each condition
#   slurm_job_test.sh failed-shard CLUSTER_DIR TOOL_DIR SOURCE_DIR
#       a task that fails keeps the merge from running and shows which one it
#       was; that task run again, and the merge after it, give the same bytes
#
# Exits 77 (skipped) where the cluster could not start, saying why.
set -euo pipefail

check=${1:?usage: slurm_job_test.sh page|merged|failed-shard ...}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

if [ "$check" = page ]; then
    page=$2/docs/CLUSTER.md script=$2/tools/calibration_grid_slurm.sh
    # Each fenced block of the page, one after another, against the script.
    blocks=$(mktemp -d)
    trap 'rm -rf "$blocks"' EXIT
    awk -v dir="$blocks" '/^```/ { if (inside) { inside = 0 } else { inside = 1; n++ }; next }
                          inside { print > (dir "/" n) }' "$page"
    for block in "$blocks"/*; do
        cmp -s "$block" "$script" && { echo "docs/CLUSTER.md shows $script in full"; exit 0; }
    done
    fail "no block of docs/CLUSTER.md is tools/calibration_grid_slurm.sh as it stands"
fi

cluster=$(cd "$2" && pwd) tool_dir=$(cd "$3" && pwd) source=$(cd "$4" && pwd)
if [ -f "$cluster/unavailable" ]; then
    echo "skipped: $(cat "$cluster/unavailable")"
    exit 77
fi
export SLURM_CONF=$cluster/slurm.conf
export PATH=$tool_dir:$PATH
grid=$source/tools/calibration_grid_slurm.sh
# The small grid: tasks 1-3 are m = 0, N = 5 (no covariate), tasks 4-6 m = 3, N = 8.
export CONDITIONS="0 5,3 8" SHARDS=3 REPS=12 TRIALS=1000 SEED=7

work=$cluster/work-$check
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# The table of one run of each condition, joined as the merge joins them.
tarnwick-cli calibrate --m 0 --n 5 --reps $REPS --trials $TRIALS --prior both --seed $SEED > one-run.csv
tarnwick-cli calibrate --m 3 --n 8 --reps $REPS --trials $TRIALS --prior both --seed $SEED | tail -n +2 >> one-run.csv
[ "$(wc -l < one-run.csv)" -eq 5 ] || fail "one run of the two conditions is not a header and four rows"

field() { # field JOB NAME: NAME's value in the job's record
    scontrol show job -o "$1" 2>/dev/null | tr ' ' '\n' | sed -n "s/^$2=//p" | head -1
}

# Waits up to 5 minutes until `condition` holds; else fails, showing the queue.
. "$source/tools/fixture-processes.sh"
wait_for_job() {
    local what=$1
    shift
    wait_until 300 "$what" "$@" || { squeue; fail "gave up waiting: $what"; }
}

ended() { case $(field "$1" JobState) in COMPLETED | FAILED | CANCELLED | TIMEOUT | OUT_OF_MEMORY | NODE_FAIL) return 0 ;; esac; return 1; }
# Every task of the array has ended: none is pending or running.
tasks_ended() { [ -z "$(squeue --noheader --jobs="$1" --array --format=%i)" ]; }

# The state of each task of array job $1, "TASK:STATE:EXITCODE" a line, in order.
task_states() {
    scontrol show job -o "$1" | while read -r record; do
        local id state code
        id=$(tr ' ' '\n' <<<"$record" | sed -n 's/^ArrayTaskId=//p')
        state=$(tr ' ' '\n' <<<"$record" | sed -n 's/^JobState=//p')
        code=$(tr ' ' '\n' <<<"$record" | sed -n 's/^ExitCode=//p')
        echo "$id:$state:$code"
    done | sort -n
}

expect_same_bytes() {
    [ -f grid.csv ] || fail "the merge wrote no grid.csv: $(cat logs/merge-*.log 2>/dev/null)"
    cmp grid.csv one-run.csv || { diff grid.csv one-run.csv >&2 || true; fail "the merged grid differs from one run"; }
    echo "grid.csv is byte for byte one run of each condition: $(wc -l < grid.csv) lines"
}

case $check in
merged)
    mapfile -t jobs < <("$grid" submit)
    array=${jobs[0]} merge=${jobs[1]}
    [ "$(field "$merge" Dependency)" = "afterok:${array}_*(unfulfilled)" ] ||
        fail "the merge job does not wait for the array: $(field "$merge" Dependency)"
    wait_for_job "the merge job $merge to end" ended "$merge"
    [ "$(field "$merge" JobState)" = COMPLETED ] || fail "merge job $merge: $(field "$merge" JobState)"
    states=$(task_states "$array")
    [ "$states" = "$(printf '%s:COMPLETED:0:0\n' 1 2 3 4 5 6)" ] || fail "the array's tasks: $states"
    [ "$(ls shards)" = "$(printf '%s\n' m0-n5-1.csv m0-n5-2.csv m0-n5-3.csv m3-n8-1.csv m3-n8-2.csv m3-n8-3.csv)" ] ||
        fail "the shards: $(ls shards)"
    expect_same_bytes
    ;;
failed-shard)
    # Task 5 (m = 3, N = 8, shard 2) cannot write its shard: a folder stands in its place.
    mkdir -p shards/m3-n8-2.csv
    mapfile -t jobs < <("$grid" submit)
    array=${jobs[0]} merge=${jobs[1]}
    wait_for_job "the array's tasks to end" tasks_ended "$array"
    # The scheduler has settled the merge's dependency once the failure is known.
    wait_for_job "the merge job to be held for good" \
        eval '[ "$(squeue --noheader --jobs='"$merge"' --format="%T %r")" = "PENDING DependencyNeverSatisfied" ]'
    [ ! -e grid.csv ] || fail "the merge ran although a task had failed"
    states=$(task_states "$array")
    expected="1:COMPLETED:0:0 2:COMPLETED:0:0 3:COMPLETED:0:0 4:COMPLETED:0:0 5:FAILED:4:0 6:COMPLETED:0:0"
    [ "$(echo $states)" = "$expected" ] || fail "scontrol show job $array: $(echo $states)"
    grep -q "shards/m3-n8-2.csv" "logs/grid-${array}-5.log" || fail "task 5's log: $(cat "logs/grid-${array}-5.log")"
    grep -q "JobState=FAILED .*ArrayJobId=$array ArrayTaskId=5 .*ExitCode=4:0" "$cluster/log/jobs.txt" ||
        fail "the job log has no failed task 5: $(grep "ArrayJobId=$array" "$cluster/log/jobs.txt")"
    echo "task 5 failed, shown by squeue, scontrol and the job log; the merge never ran"

    scancel "$merge"
    rmdir shards/m3-n8-2.csv
    mapfile -t jobs < <("$grid" rerun 5)
    rerun=${jobs[0]} merge=${jobs[1]}
    wait_for_job "the merge after the rerun to end" ended "$merge"
    [ "$(field "$merge" JobState)" = COMPLETED ] || fail "merge job $merge: $(field "$merge" JobState)"
    [ "$(task_states "$rerun")" = "5:COMPLETED:0:0" ] || fail "the rerun: $(task_states "$rerun")"
    expect_same_bytes
    ;;
*)
    fail "unknown check $check"
    ;;
esac
