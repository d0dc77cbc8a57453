#!/bin/sh
# The calibration study's first draws built with clang and libc++ against
# those of this build (g++ and libstdc++): the same to the last bit. Skips,
# saying why, where clang or libc++ is missing.
#
#   other_library_draws_test.sh THIS_BUILDS_PROGRAM SOURCE_DIR WORK_DIR
set -eu
program=$1 source=$2 work=$3
mkdir -p "$work"
if ! command -v clang++ >/dev/null 2>&1; then
    echo "skipped: clang++ is not installed (Debian package clang)"
    exit 77
fi
if ! echo '#include <vector>' | clang++ -std=c++20 -stdlib=libc++ -x c++ -fsyntax-only - 2>/dev/null; then
    echo "skipped: libc++ is not installed (Debian package libc++-dev)"
    exit 77
fi
# As the project builds: no contraction into fused multiply-adds.
clang++ -std=c++20 -O2 -stdlib=libc++ -ffp-contract=off -fno-fast-math \
    -I"$source/src" \
    "$source/tests/calibration/first_draws.cpp" "$source/src/calibration/population.cpp" \
    "$source/src/calibration/replication_seeds.cpp" "$source"/src/numlib/*.cpp "$source"/src/numlib/detail/*.cpp \
    -o "$work/first_draws_libcxx"
"$program" > "$work/this-build.txt"
"$work/first_draws_libcxx" > "$work/libcxx.txt"
if ! cmp "$work/this-build.txt" "$work/libcxx.txt"; then
    diff "$work/this-build.txt" "$work/libcxx.txt" | head -10
    exit 1
fi
echo "libc++ draws the same $(wc -l < "$work/libcxx.txt") lines as this build"
