#!/bin/bash
# The calibration grid as a Slurm array job: one task per condition and
# shard, and a merge that runs only once every task has ended well.
#
#   calibration_grid_slurm.sh submit       the array job, then the merge after it
#   calibration_grid_slurm.sh rerun TASK...  those tasks again, then the merge
#   calibration_grid_slurm.sh merge        the merge alone, here and now
#   calibration_grid_slurm.sh task         task SLURM_ARRAY_TASK_ID, as sbatch runs it
#
# Run it from the folder that is to hold logs/, shards/ and grid.csv. The
# grid is set below; each setting may also come from the environment, which
# sbatch passes on to the tasks.
#SBATCH --job-name=tarnwick-grid
#SBATCH --cpus-per-task=2
#SBATCH --time=00:30:00
#SBATCH --output=logs/grid-%A-%a.log
set -euo pipefail

CONDITIONS=${CONDITIONS:-"0 5,0 10,0 20,0 50,1 6,1 10,1 20,1 50,3 8,3 10,3 20,3 50,5 10,5 20,5 50"}
SHARDS=${SHARDS:-4}
REPS=${REPS:-2000}
TRIALS=${TRIALS:-10000}
SEED=${SEED:-1}
TOOL=${TOOL:-tarnwick-cli}
export CONDITIONS SHARDS REPS TRIALS SEED TOOL
IFS=, read -r -a conditions <<<"$CONDITIONS"

# Task i (from 1) runs condition (i - 1) / SHARDS, shard (i - 1) % SHARDS + 1.
task() {
    local i=$((SLURM_ARRAY_TASK_ID - 1)) m n
    read -r m n <<<"${conditions[i / SHARDS]}"
    local shard=$((i % SHARDS + 1))
    mkdir -p shards
    exec "$TOOL" calibrate --m "$m" --n "$n" --reps "$REPS" --trials "$TRIALS" --prior both --seed "$SEED" \
        --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$shard/$SHARDS" --output "shards/m$m-n$n-$shard.csv"
}

# One merge per condition, the tables joined under one header.
merge() {
    local c m n
    for c in "${conditions[@]}"; do
        read -r m n <<<"$c"
        "$TOOL" calibrate --merge shards/m"$m"-n"$n"-*.csv
    done | awk 'NR == 1 || !/^prior,/' > grid.csv.part || { rm -f grid.csv.part; return 1; }
    mv grid.csv.part grid.csv
}

# The batch script itself, wherever this copy of it runs from.
script=$(realpath "${BASH_SOURCE[0]}")

# Submits `tasks` of the array and the merge after them; prints both job ids.
submit() {
    local tasks=$1 job
    mkdir -p logs shards
    job=$(sbatch --parsable --array="$tasks" "$script" task)
    echo "$job"
    sbatch --parsable --dependency=afterok:"$job" --job-name=tarnwick-grid-merge --cpus-per-task=1 \
        --output=logs/merge-%j.log "$script" merge
}

case ${1:-} in
task) task ;;
merge) merge ;;
submit) submit "1-$((${#conditions[@]} * SHARDS))" ;;
rerun)
    shift
    [ $# -gt 0 ] || { echo "rerun: which tasks?" >&2; exit 2; }
    submit "$(IFS=,; echo "$*")"
    ;;
*)
    sed -n '2,/^#SBATCH/p' "$0" | grep -v '^#SBATCH' | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
