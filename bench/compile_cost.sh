#!/usr/bin/env bash
# What a file of many tests costs to compile: the same generated tests, each
# with the same two fatal checks of a value the compiler cannot fold, written
# for our harness, GoogleTest, Catch2 (2.x, single header) and doctest, each
# compiled to an object file with the same flags at -O0 and at -O2. "bodies
# alone" is our file's bodies as plain functions, without registering them:
# the floor that registration adds to; "headers alone" is our two headers
# without a test. The commands run in turns, so that a change in the
# machine's load falls on all of them alike; each figure is the median of the
# runs. Needs g++, libgtest-dev, catch2 and doctest-dev.
#
#   bench/compile_cost.sh [--runs N] [--tests N] [--include DIR]
#
# --runs N       compilations of each file at each level (default 5)
# --tests N      tests in each file (default 1000)
# --include DIR  the harness headers to compile against (default this tree's)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

runs=5
tests=1000
include=crates/harness/include
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --tests) tests=$2; shift 2 ;;
        --include) include=$2; shift 2 ;;
        -h | --help) sed -n '2,16p' "$0" | cut -c3-; exit 0 ;;
        *) echo "compile_cost.sh: unknown argument: $1" >&2; exit 2 ;;
    esac
done
compiler=${CXX:-g++}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# generate FILE HEADER TEST_OPENING FIRST_CHECK SECOND_CHECK: one test per
# index, "@" in the opening and the checks standing for the index.
generate() {
    local file=$1 header=$2 opening=$3 first=$4 second=$5
    {
        printf '%b\n\n' "$header"
        # Defined elsewhere, so that no check is decided at compile time.
        printf 'int bench_value(int index);\n\n'
        awk -v count="$tests" -v opening="$opening" -v first="$first" -v second="$second" 'BEGIN {
            for (i = 0; i < count; ++i) {
                o = opening; f = first; s = second
                gsub("@", i, o); gsub("@", i, f); gsub("@", i, s)
                printf "%s {\n    const int value = bench_value(%d);\n    %s;\n    %s;\n}\n\n", o, i, f, s
            }
        }'
    } >"$file"
}

ours_header='#include "harness/checks.hpp"\n#include "harness/test.hpp"'
generate "$scratch/ours.cpp" "$ours_header" 'HARNESS_TEST(test_@)' 'CHECK(value >= 0)' 'CHECK_EQ(value, @)'
generate "$scratch/bodies.cpp" "$ours_header" 'void test_@()' 'CHECK(value >= 0)' 'CHECK_EQ(value, @)'
# Our headers and nothing else: what every file pays before its first test.
printf '%b\n' "$ours_header" >"$scratch/headers.cpp"
generate "$scratch/gtest.cpp" '#include <gtest/gtest.h>' 'TEST(Compile, test_@)' 'ASSERT_TRUE(value >= 0)' \
    'ASSERT_EQ(value, @)'
generate "$scratch/catch2.cpp" '#include <catch2/catch.hpp>' 'TEST_CASE("test_@")' 'REQUIRE(value >= 0)' \
    'REQUIRE(value == @)'
generate "$scratch/doctest.cpp" '#include <doctest/doctest.h>' 'TEST_CASE("test_@")' 'REQUIRE(value >= 0)' \
    'REQUIRE_EQ(value, @)'

frameworks=(ours bodies headers gtest catch2 doctest)
declare -A label=([ours]=ours [bodies]="bodies alone" [headers]="headers alone" [gtest]=GoogleTest [catch2]=Catch2 [doctest]=doctest)
levels=(-O0 -O2)
declare -A times

# Prints the seconds that one compilation took.
compile_once() {
    local framework=$1 level=$2 start end
    start=$EPOCHREALTIME
    "$compiler" -std=c++20 "$level" -I "$include" -c "$scratch/$framework.cpp" -o "$scratch/$framework.o"
    end=$EPOCHREALTIME
    awk -v start="$start" -v end="$end" 'BEGIN { printf "%.3f", end - start }'
}

# shellcheck source=bench/median.sh
source bench/median.sh

echo "Compiling $tests tests per file with $("$compiler" --version | head -n 1), $runs runs each;"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
for ((run = 1; run <= runs; ++run)); do
    for level in "${levels[@]}"; do
        for framework in "${frameworks[@]}"; do
            times[$framework$level]+="$(compile_once "$framework" "$level") "
        done
    done
    echo "  run $run of $runs done"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

declare -A medians
printf '%-14s' ''
for level in "${levels[@]}"; do printf '%12s %12s' "$level s" "/ doctest"; done
printf '    %s\n' "range of the runs (s)"
for framework in "${frameworks[@]}"; do
    printf '%-14s' "${label[$framework]}"
    ranges=()
    for level in "${levels[@]}"; do
        read -ra runs_of_framework <<<"${times[$framework$level]}"
        read -ra runs_of_doctest <<<"${times[doctest$level]}"
        medians[$framework$level]=$(median "${runs_of_framework[@]}")
        doctest_median=$(median "${runs_of_doctest[@]}")
        printf '%12.2f %12.2f' "${medians[$framework$level]}" \
            "$(awk -v a="${medians[$framework$level]}" -v b="$doctest_median" 'BEGIN { print a / b }')"
        ranges+=("$level $(range "${runs_of_framework[@]}")")
    done
    printf '    %s\n' "${ranges[*]}"
done
echo
for level in "${levels[@]}"; do
    awk -v ours="${medians[ours$level]}" -v doctest="${medians[doctest$level]}" -v bodies="${medians[bodies$level]}" \
        -v headers="${medians[headers$level]}" -v level="$level" 'BEGIN {
            printf "%s: ours %.2fx doctest (goal at most 0.50x: %s); registration adds %.2f s to the bodies alone,\n",
                level, ours / doctest, (ours / doctest <= 0.5 ? "met" : "not met"), ours - bodies
            printf "     which take %.2fx doctest, %.2f s of it in the headers\n", bodies / doctest, headers
        }'
done
