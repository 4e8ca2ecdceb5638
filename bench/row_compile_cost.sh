#!/usr/bin/env bash
# What a table of many rows costs: one generated array of small structs, the
# rows of one HARNESS_TEST_ROWS, and the same array given to GoogleTest's
# parameterized tests (TEST_P, INSTANTIATE_TEST_SUITE_P over ValuesIn), each
# row checked with one fatal check. Each file is compiled to an object file
# with `-std=c++20` at each level, under GNU time for the compile's wall time
# and peak memory (its maximum resident set), then linked into an executable
# without symbols and debug information (-s: the harness's libraries of a
# build with debug information would outweigh the rest), whose size is the
# file's size; each executable must list one test per row. The commands run in turns, so that a change in the machine's load
# falls on both alike; each figure is the median of the runs. Needs g++,
# libgtest-dev, GNU time (/usr/bin/time), and the harness libraries built
# (cmake --build build/default --target harness_main).
#
#   bench/row_compile_cost.sh [--runs N] [--rows N] [--levels "-O0 -O2"] [--include DIR] [--libraries DIR]
#
# --runs N         compilations of each file at each level (default 3)
# --rows N         rows in each table (default 100000)
# --levels LIST    the optimization levels (default "-O0 -O2")
# --include DIR    the harness headers to compile against (default this tree's)
# --libraries DIR  where libharness.a and libharness_main.a are (default build/default/crates/harness)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

runs=3
rows=100000
levels=(-O0 -O2)
include=crates/harness/include
libraries=build/default/crates/harness
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --rows) rows=$2; shift 2 ;;
        --levels) read -ra levels <<<"$2"; shift 2 ;;
        --include) include=$2; shift 2 ;;
        --libraries) libraries=$2; shift 2 ;;
        -h | --help) sed -n '2,20p' "$0" | cut -c3-; exit 0 ;;
        *) echo "row_compile_cost.sh: unknown argument: $1" >&2; exit 2 ;;
    esac
done
for library in libharness.a libharness_main.a; do
    [[ -f $libraries/$library ]] || { echo "row_compile_cost.sh: no $libraries/$library: build harness_main first" >&2; exit 1; }
done
compiler=${CXX:-g++}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# shellcheck source=bench/median.sh
source bench/median.sh

# The rows that both files test, with a function defined apart so that the
# compiler cannot decide a check.
{
    printf 'struct Row {\n    int input;\n    int expected;\n};\n\n'
    printf 'const std::array<Row, %d> rows{{\n' "$rows"
    awk -v count="$rows" 'BEGIN { for (i = 0; i < count; ++i) printf "    {%d, %d},\n", i, 2 * i }'
    printf '}};\n'
} >"$scratch/rows.inc"
printf 'int doubled(int value) { return value * 2; }\n' >"$scratch/doubled.cpp"

cat >"$scratch/ours.cpp" <<EOF
#include <array>

#include "harness/checks.hpp"
#include "harness/test.hpp"

int doubled(int value);

namespace {
#include "rows.inc"
}  // namespace

HARNESS_TEST_ROWS(doubles, rows)(const Row& row) { CHECK_EQ(doubled(row.input), row.expected); }
EOF
cat >"$scratch/gtest.cpp" <<EOF
#include <gtest/gtest.h>

#include <array>

int doubled(int value);

namespace {
#include "rows.inc"

class Doubles : public testing::TestWithParam<Row> {};

TEST_P(Doubles, Doubles) { ASSERT_EQ(doubled(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Rows, Doubles, testing::ValuesIn(rows));
}  // namespace
EOF
"$compiler" -std=c++20 -O2 -c "$scratch/doubled.cpp" -o "$scratch/doubled.o"

frameworks=(ours gtest)
declare -A label=([ours]=ours [gtest]=GoogleTest)
declare -A link_libraries=(
    [ours]="$libraries/libharness_main.a $libraries/libharness.a -pthread -Wl,--wrap=exit,--wrap=quick_exit"
    [gtest]="-lgtest_main -lgtest -pthread")
declare -A seconds peaks sizes

# Compiles and links one file; appends the compile's seconds and peak KiB, and
# the executable's bytes.
build_once() {
    local framework=$1 level=$2 object="$scratch/$1$2.o" executable="$scratch/$1$2"
    /usr/bin/time -f '%e %M' -o "$scratch/time" \
        "$compiler" -std=c++20 "$level" -I "$include" -c "$scratch/$framework.cpp" -o "$object"
    read -r elapsed peak <"$scratch/time"
    # shellcheck disable=SC2086 # the libraries are words
    "$compiler" -s -o "$executable" "$object" "$scratch/doubled.o" ${link_libraries[$framework]}
    seconds[$framework$level]+="$elapsed "
    peaks[$framework$level]+="$peak "
    sizes[$framework$level]+="$(stat -c %s "$executable") "
}

# The tests that the executable lists, one per row.
listed() {
    case $1 in
        ours) "$2" --list | tail -n 1 | cut -d' ' -f1 ;;
        gtest) "$2" --gtest_list_tests | grep -c '^  ' ;;
    esac
}

echo "Compiling $rows rows per file with $("$compiler" --version | head -n 1), $runs runs each;"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
for ((run = 1; run <= runs; ++run)); do
    for level in "${levels[@]}"; do
        for framework in "${frameworks[@]}"; do
            build_once "$framework" "$level"
        done
    done
    echo "  run $run of $runs done"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
for level in "${levels[@]}"; do
    for framework in "${frameworks[@]}"; do
        count=$(listed "$framework" "$scratch/$framework$level")
        if [[ $count != "$rows" ]]; then
            echo "row_compile_cost.sh: ${label[$framework]} at $level lists $count tests, not $rows" >&2
            exit 1
        fi
    done
done
echo

printf '%-12s' ''
for level in "${levels[@]}"; do printf '%10s %10s %10s' "$level s" "peak MiB" "size MiB"; done
printf '    %s\n' "range of the compile times (s)"
for framework in "${frameworks[@]}"; do
    printf '%-12s' "${label[$framework]}"
    ranges=()
    for level in "${levels[@]}"; do
        read -ra times <<<"${seconds[$framework$level]}"
        read -ra peak_runs <<<"${peaks[$framework$level]}"
        read -ra size_runs <<<"${sizes[$framework$level]}"
        printf '%10.2f %10.0f %10.1f' "$(median "${times[@]}")" \
            "$(awk -v kib="$(median "${peak_runs[@]}")" 'BEGIN { print kib / 1024 }')" \
            "$(awk -v bytes="$(median "${size_runs[@]}")" 'BEGIN { print bytes / 1048576 }')"
        ranges+=("$level $(range "${times[@]}")")
    done
    printf '    %s\n' "${ranges[*]}"
done
