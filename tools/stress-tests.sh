#!/bin/bash
# The suite on a busy machine: the tests that start private servers or drive
# a real front end (the X11 tests on their own Xvfb and openbox, the page in
# Chromium and Firefox, the printing tests on their own CUPS daemon, the
# Slurm job on its own cluster) run in two build folders at the same time,
# RUNS times; with --load, the whole `make test` runs once more under two
# busy processes (stress-ng --cpu 2). Each run's time and result are printed.
# Not part of make test.
#
#   tools/stress-tests.sh [--runs N] [--load] [--no-pair]
#
# Environment: STRESS_DIRS (the two build folders, default build-stress-a
# and build-stress-b beside the sources), WEB_DIR (the WebAssembly build the
# page's tests use, default build-web; built with make web when missing),
# STRESS_LOGS (where each run's log goes, default a new folder under /tmp).
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
runs=3 load=false pair=true
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --load) load=true; shift ;;
    --no-pair) pair=false; shift ;;
    *) echo "usage: tools/stress-tests.sh [--runs N] [--load] [--no-pair]" >&2; exit 2 ;;
    esac
done

read -r -a dirs <<< "${STRESS_DIRS:-$source_dir/build-stress-a $source_dir/build-stress-b}"
[ ${#dirs[@]} -eq 2 ] || { echo "STRESS_DIRS must name two build folders" >&2; exit 2; }
web_dir=${WEB_DIR:-$source_dir/build-web}
logs=${STRESS_LOGS:-$(mktemp -d /tmp/tarnwick-stress-XXXXXX)}
mkdir -p "$logs"
# The tests with a private server or a real front end.
tests='XServer|X11Test|PrintServer|RealPrinting|SlurmCluster|SlurmJob|^WebPage'
targets=(ui_worksheet_x11_tests ui_viewer_output_tests tarnwick-cli Tarnwick)
failed=0

say() { echo "[$(date +%H:%M:%S)] $*"; }

if [ ! -f "$web_dir/tarnwick.html" ]; then
    say "building the WebAssembly build in $web_dir"
    make -C "$source_dir" web WEB_DIR="$web_dir" > "$logs/web-build.log" 2>&1 ||
        { say "the WebAssembly build failed: $logs/web-build.log"; exit 1; }
fi

if $pair; then
    for dir in "${dirs[@]}"; do
        say "building $dir"
        launchers=()
        command -v ccache >/dev/null && launchers=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        if ! { cmake -S "$source_dir" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launchers[@]}" \
                -DTARNWICK_WEB_DIR="$web_dir" &&
               cmake --build "$dir" -j2 --target "${targets[@]}"; } > "$logs/build-$(basename "$dir").log" 2>&1; then
            say "the build in $dir failed: $logs/build-$(basename "$dir").log"
            exit 1
        fi
    done

    for run in $(seq "$runs"); do
        say "run $run of $runs: the same tests in ${dirs[0]} and ${dirs[1]} at once"
        pids=()
        for i in 0 1; do
            (
                start=$(date +%s)
                cd "${dirs[$i]}" &&
                    QT_QPA_PLATFORM=offscreen ctest -R "$tests" --output-on-failure \
                        > "$logs/run$run-$(basename "${dirs[$i]}").log" 2>&1
                status=$?
                echo "$status $(($(date +%s) - start))" > "$logs/run$run-$i.result"
            ) &
            pids+=($!)
        done
        wait "${pids[@]}"
        for i in 0 1; do
            read -r status seconds < "$logs/run$run-$i.result"
            log=$logs/run$run-$(basename "${dirs[$i]}").log
            summary=$(grep -E "tests passed|tests failed" "$log" | tail -1)
            if [ "$status" -eq 0 ]; then
                say "  ${dirs[$i]}: passed in $seconds s ($summary)"
            else
                failed=$((failed + 1))
                say "  ${dirs[$i]}: FAILED in $seconds s ($summary); see $log"
                grep -E "^\s+[0-9]+ - " "$log" | sed 's/^/      /'
            fi
        done
    done
fi

if $load; then
    if ! command -v stress-ng >/dev/null; then
        say "installing stress-ng"
        { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y stress-ng; } > "$logs/stress-ng-install.log" 2>&1 ||
            { say "stress-ng could not be installed: $logs/stress-ng-install.log"; exit 1; }
    fi
    say "make test in ${dirs[0]} under stress-ng --cpu 2"
    stress-ng --cpu 2 --quiet > /dev/null 2>&1 &
    stress=$!
    start=$(date +%s)
    make -C "$source_dir" test BUILD_DIR="${dirs[0]}" WEB_DIR="$web_dir" > "$logs/make-test-under-load.log" 2>&1
    status=$?
    seconds=$(($(date +%s) - start))
    kill "$stress" 2>/dev/null
    wait "$stress" 2>/dev/null
    summary=$(grep -E "tests passed|tests failed" "$logs/make-test-under-load.log" | tail -1)
    if [ "$status" -eq 0 ]; then
        say "  make test under load: passed in $seconds s ($summary)"
    else
        failed=$((failed + 1))
        say "  make test under load: FAILED in $seconds s ($summary); see $logs/make-test-under-load.log"
    fi
fi

say "logs in $logs"
[ $failed -eq 0 ]
