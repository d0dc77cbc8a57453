#!/bin/sh
# The calibration grid of docs/METHOD.md: both priors, m = 0, 1, 3 and 5
# covariates, N = the calibrated prior's smallest N + 1 (m + 5), 10, 20 and
# 50 controls, 2000 replications each. Writes one CSV table, a row per
# condition and prior, and the time taken to standard error.
#
#   tools/calibration_grid.sh [TOOL] [REPS] > grid.csv
set -eu
tool=${1:-build/src/cli/tarnwick-cli}
reps=${2:-2000}
start=$(date +%s)
header=yes
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
for m in 0 1 3 5; do
    seen=
    for n in $((m + 5)) 10 20 50; do
        # m + 5 is 10 when m is 5: each condition once.
        case " $seen " in *" $n "*) continue ;; esac
        seen="$seen $n"
        "$tool" calibrate --m "$m" --n "$n" --reps "$reps" --prior both --seed 1 >"$tmp"
        if [ $header = yes ]; then cat "$tmp"; header=no; else tail -n +2 "$tmp"; fi
    done
done
echo "grid: $(( $(date +%s) - start )) s on $(nproc) cores" >&2
