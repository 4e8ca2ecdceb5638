#!/usr/bin/env bash
# Whole-process timings of our harness beside GoogleTest on the same
# workloads, printed with their ratios and the goals those are held to.
# Needs cmake, ninja, g++, GoogleTest (libgtest-dev) and GNU time. Uses
# hyperfine where it is installed; otherwise each command's time is the median
# of repeated runs timed by the shell's clock.
#
#   bench/compare.sh [--runs N] [--install-hyperfine]
#
# --runs N             timed runs of each command (default 10)
# --install-hyperfine  apt-get install hyperfine first (needs root)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

runs=10
install_hyperfine=false
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --install-hyperfine) install_hyperfine=true; shift ;;
        -h | --help) sed -n '2,11p' "$0" | cut -c3-; exit 0 ;;
        *) echo "compare.sh: unknown argument: $1" >&2; exit 2 ;;
    esac
done

if $install_hyperfine && ! command -v hyperfine >/dev/null; then
    # A package list too old to name it is refreshed once.
    apt-get install -y hyperfine >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y hyperfine >/dev/null; }
fi

build_dir=build/compare
workloads=$build_dir/bench/compare
ours_sync=build/default/shopify_sync_tests
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prints the log of a failed step before giving up.
step() {
    local what=$1
    shift
    if ! "$@" >"$scratch/step.log" 2>&1; then
        cat "$scratch/step.log" >&2
        echo "compare.sh: $what failed" >&2
        exit 1
    fi
}

echo "Building the workloads in $build_dir ..."
if [[ -f $build_dir/CMakeCache.txt ]]; then
    step "configuring $build_dir" cmake -S . -B "$build_dir" -DPROJECT_BENCHMARKS=ON
else
    step "configuring $build_dir" cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=g++ -DPROJECT_BENCHMARKS=ON
fi
step "building the workloads" cmake --build "$build_dir" --target compare_workloads
# The executable that the project ships is timed as it was built; it is built
# here only when missing, as the default tree may be another's work in progress.
if [[ ! -x $ours_sync ]]; then
    [[ -f build/default/build.ninja ]] || step "configuring build/default" cmake --preset default
    step "building $ours_sync" cmake --build build/default --target shopify_sync_tests
fi

processors=$(nproc)
export BENCH_TESTS=10000 BENCH_BURN_TESTS=240
BENCH_BURN_ITERATIONS=$("$workloads/burn_calibrate" 5)
export BENCH_BURN_ITERATIONS

if command -v hyperfine >/dev/null; then
    method="hyperfine, median of $runs runs (x batch for short commands)"
else
    method="median of $runs runs timed by the shell (EPOCHREALTIME)"
fi

# Median of the numbers given.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A seconds

# measure BATCH NAME COMMAND [NAME COMMAND]...: each command's median wall
# time of one run, into seconds[NAME]. The commands take turns within each
# round, so that a change in the machine's load falls on all of them alike;
# a command shorter than the clock's noise is timed BATCH runs at a time.
measure() {
    local batch=$1
    shift
    local -a names=() commands=()
    while (($#)); do
        names+=("$1")
        commands+=("$2")
        shift 2
    done
    local i
    if command -v hyperfine >/dev/null; then
        hyperfine -N --warmup 2 --runs $((runs * batch)) --export-json "$scratch/hyperfine.json" \
            "${commands[@]}" >"$scratch/hyperfine.log" 2>&1 || { cat "$scratch/hyperfine.log" >&2; exit 1; }
        for i in "${!names[@]}"; do
            seconds[${names[i]}]=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]["median"])' \
                "$scratch/hyperfine.json" "$i")
        done
        return
    fi
    # One untimed run each, for the page cache.
    for i in "${!commands[@]}"; do
        ${commands[i]} >/dev/null 2>&1 || { echo "compare.sh: failed: ${commands[i]}" >&2; exit 1; }
    done
    local -a samples=()
    local round k start end
    for ((round = 0; round < runs; round++)); do
        for i in "${!commands[@]}"; do
            start=${EPOCHREALTIME/./}
            for ((k = 0; k < batch; k++)); do
                ${commands[i]} >/dev/null 2>&1 || { echo "compare.sh: failed: ${commands[i]}" >&2; exit 1; }
            done
            end=${EPOCHREALTIME/./}
            samples[i]+=" $(((end - start) / batch))"
        done
    done
    for i in "${!names[@]}"; do
        # shellcheck disable=SC2086 # the samples are words on purpose
        seconds[${names[i]}]=$(median ${samples[i]} | awk '{ print $1 / 1e6 }')
    done
}

# Median peak resident memory of a command, in KiB.
peak_kib() {
    local -a peaks=()
    local round
    for ((round = 0; round < 5; round++)); do
        # shellcheck disable=SC2086 # the command is words on purpose
        /usr/bin/time -f %M -o "$scratch/peak" $1 >/dev/null 2>&1 || { echo "compare.sh: failed: $1" >&2; exit 1; }
        peaks+=("$(tail -n 1 "$scratch/peak")")
    done
    median "${peaks[@]}"
}

load_before=$(cut -d ' ' -f 1 /proc/loadavg)
echo "Timing: $method; $processors processors; burn tests calibrated to $BENCH_BURN_ITERATIONS iterations (5 ms)"

echo "(a) the three sync tests ..."
# Selecting no test leaves start-up, selection and the report: what the
# process costs besides the tests' threads.
measure 20 ours_sync "$ours_sync" gtest_sync "$workloads/gtest_shopify_sync" \
    ours_sync_none "$ours_sync --exact no_such_test" gtest_sync_none "$workloads/gtest_shopify_sync --gtest_filter=no_such_test"
echo "(b) $BENCH_TESTS trivial tests ..."
measure 1 ours_trivial "$workloads/harness_trivial" ours_trivial_1 "$workloads/harness_trivial --test-threads 1" \
    gtest_trivial "$workloads/gtest_trivial" floor "$workloads/thread_floor"
echo "(c) $BENCH_BURN_TESTS tests of 5 ms CPU each ..."
measure 1 ours_burn "$workloads/harness_burn" gtest_burn "$workloads/gtest_burn" burn_floor "$workloads/burn_floor"
echo "(d) peak memory of (b) ..."
kib_ours=$(peak_kib "$workloads/harness_trivial")
kib_ours_1=$(peak_kib "$workloads/harness_trivial --test-threads 1")
kib_gtest=$(peak_kib "$workloads/gtest_trivial")

# row LABEL OURS BASELINE UNIT SCALE BOUND: one line of the table; the goal is
# met when ours over the baseline is at most BOUND (none: no goal).
row() {
    awk -v label="$1" -v ours="$2" -v base="$3" -v unit="$4" -v scale="$5" -v bound="$6" 'BEGIN {
        ratio = ours / base
        if (bound == "none") { goal = ""; verdict = "" }
        else { goal = sprintf("<= %.3f", bound); verdict = ratio <= bound ? "met" : "MISSED" }
        printf "%-50s %10.1f %10.1f %-4s %7.3f  %-9s %s\n", label, ours * scale, base * scale, unit, ratio, goal, verdict
    }'
}

us_per_test=$(awk -v n="$BENCH_TESTS" 'BEGIN { print 1e6 / n }')
burn_bound=$(awk -v p="$processors" 'BEGIN { print 1 / (0.7 * p) }')
echo
printf '%-50s %10s %10s %-4s %7s  %-9s %s\n' measure ours baseline unit ratio goal verdict
row "(a) shopify_sync_tests vs GoogleTest" "${seconds[ours_sync]}" "${seconds[gtest_sync]}" ms 1000 1.0
row "(a) the same, selecting no test" "${seconds[ours_sync_none]}" "${seconds[gtest_sync_none]}" ms 1000 none
row "(b) per test, default threads vs thread floor" "${seconds[ours_trivial]}" "${seconds[floor]}" us "$us_per_test" 1.1
row "(b) per test, --test-threads 1 vs thread floor" "${seconds[ours_trivial_1]}" "${seconds[floor]}" us "$us_per_test" 1.1
row "(b) per test, default threads vs GoogleTest" "${seconds[ours_trivial]}" "${seconds[gtest_trivial]}" us "$us_per_test" none
row "(b) per test, --test-threads 1 vs GoogleTest" "${seconds[ours_trivial_1]}" "${seconds[gtest_trivial]}" us "$us_per_test" none
row "(b) per test, thread floor vs GoogleTest" "${seconds[floor]}" "${seconds[gtest_trivial]}" us "$us_per_test" none
row "(c) burn, default threads vs GoogleTest" "${seconds[ours_burn]}" "${seconds[gtest_burn]}" ms 1000 "$burn_bound"
row "(c) burn, bare threads (this machine's best)" "${seconds[burn_floor]}" "${seconds[gtest_burn]}" ms 1000 none
row "(d) peak memory, default threads vs GoogleTest" "$kib_ours" "$kib_gtest" KiB 1 1.0
row "(d) peak memory, --test-threads 1 vs GoogleTest" "$kib_ours_1" "$kib_gtest" KiB 1 1.0
echo
echo "load average: $load_before before, $(cut -d ' ' -f 1 /proc/loadavg) after; other work on the machine slows (c) most"
