#!/usr/bin/env bash
# Whole-process timings of our harness beside GoogleTest, Catch2 and doctest
# on the same workloads, all built with the same flags and the C++ runtime
# linked statically, with the floors that a harness running each test on a
# fresh thread cannot go below. The commands of a workload take turns, round
# after round; each figure is the median of the rounds, with the fastest and
# the slowest beside it.
#
#   bench/compare.sh [--runs N]
#
# --runs N   rounds of each workload (default 10)
#
# Installs with apt-get (as root) the packages that it needs and are missing:
# cmake, ninja, g++, GoogleTest, Catch2, doctest, GNU time and Python 3.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

runs=10
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        -h | --help) sed -n '2,14p' "$0" | cut -c3-; exit 0 ;;
        *) echo "compare.sh: unknown argument: $1" >&2; exit 2 ;;
    esac
done

install_missing_packages() {
    local -a missing=()
    local package
    for package in cmake ninja-build g++ libgtest-dev catch2 doctest-dev time python3; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    ((${#missing[@]} == 0)) && return
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # A package list too old to name them is refreshed once.
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
        { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
}
install_missing_packages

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
export BENCH_TESTS=10000 BENCH_BURN_TESTS=240 BENCH_BURN_MS=5
BENCH_BURN_ITERATIONS=$("$workloads/burn_calibrate" "$BENCH_BURN_MS")
export BENCH_BURN_ITERATIONS
# Our structured formats are accepted only where the development toolchain's are.
export HARNESS_BOOTSTRAP=1

# Each command's median, fastest and slowest time of one run, in seconds.
declare -A median fastest slowest

# measure BATCH NAME COMMAND [NAME COMMAND]...: the commands take turns
# within each round; one shorter than the clock's noise is run BATCH times
# a turn.
measure() {
    local batch=$1
    shift
    local -a turns=()
    while (($#)); do
        turns+=("$1=$2")
        shift 2
    done
    python3 bench/compare/take_turns.py --rounds "$runs" --batch "$batch" "${turns[@]}" >"$scratch/turns"
    local name middle low high
    while read -r name middle low high; do
        median[$name]=$middle
        fastest[$name]=$low
        slowest[$name]=$high
    done <"$scratch/turns"
}

# row LABEL OURS BASELINE UNIT SCALE BOUND: one line of the table, the two
# medians with their ranges; the goal is met when the ratio of the medians is
# at most BOUND (none: no goal). A baseline that is no command is a figure.
row() {
    local ours=$1 base=$2
    awk -v label="$3" -v unit="$4" -v scale="$5" -v bound="$6" \
        -v ours="${median[$ours]}" -v ours_low="${fastest[$ours]}" -v ours_high="${slowest[$ours]}" \
        -v base="${median[$base]:-$base}" -v base_low="${fastest[$base]:-$base}" -v base_high="${slowest[$base]:-$base}" '
        function figure(value, low, high) { return sprintf("%9.2f [%.2f, %.2f]", value * scale, low * scale, high * scale) }
        BEGIN {
            ratio = ours / base
            if (bound == "none") { goal = ""; verdict = "" }
            else { goal = sprintf("<= %.3f", bound); verdict = ratio <= bound ? "met" : "MISSED" }
            printf "%-46s %-26s %-26s %-3s %7.3f  %-9s %s\n", label, figure(ours, ours_low, ours_high),
                figure(base, base_low, base_high), unit, ratio, goal, verdict
        }'
}

heading() {
    echo
    echo "$1"
    printf '%-46s %-26s %-26s %-3s %7s  %-9s %s\n' "" "ours (or first)" "baseline" unit ratio goal verdict
}

sync_tests() {
    echo "(a) the three sync tests ..."
    # Selecting no test leaves start-up, selection and the report.
    measure 20 ours "$ours_sync" ours_none "$ours_sync --exact no_such_test" \
        gtest "$workloads/gtest_shopify_sync" catch2 "$workloads/catch2_shopify_sync" \
        doctest "$workloads/doctest_shopify_sync" floor "$workloads/startup_floor"
    heading "(a) shopify_sync_tests, 3 tests"
    row ours floor "vs C++ start-up + 3 fresh threads" ms 1000 1.05
    row ours_none floor "selecting no test, vs the same floor" ms 1000 none
    row ours gtest "vs GoogleTest" ms 1000 none
    row ours catch2 "vs Catch2" ms 1000 none
    row ours doctest "vs doctest" ms 1000 none
}

trivial_tests() {
    echo "(b) $BENCH_TESTS trivial tests ..."
    measure 1 ours "$workloads/harness_trivial" ours_1 "$workloads/harness_trivial --test-threads 1" \
        gtest "$workloads/gtest_trivial" catch2 "$workloads/catch2_trivial" doctest "$workloads/doctest_trivial" \
        floor "$workloads/thread_floor"
    local per_test
    per_test=$(awk -v n="$BENCH_TESTS" 'BEGIN { print 1e6 / n }')
    heading "(b) per test of $BENCH_TESTS trivial ones"
    row ours floor "default threads vs thread floor" us "$per_test" 1.1
    row ours_1 floor "--test-threads 1 vs thread floor" us "$per_test" 1.1
    row ours gtest "default threads vs GoogleTest" us "$per_test" none
    row ours catch2 "default threads vs Catch2" us "$per_test" none
    row ours doctest "default threads vs doctest" us "$per_test" none
    row floor gtest "thread floor vs GoogleTest" us "$per_test" none
}

burn_tests() {
    echo "(c) $BENCH_BURN_TESTS tests of $BENCH_BURN_MS ms CPU each ..."
    measure 1 ours "$workloads/harness_burn" gtest "$workloads/gtest_burn" catch2 "$workloads/catch2_burn" \
        doctest "$workloads/doctest_burn" floor "$workloads/burn_floor"
    local cpu_per_core
    cpu_per_core=$(awk -v n="$BENCH_BURN_TESTS" -v ms="$BENCH_BURN_MS" -v p="$processors" 'BEGIN { print n * ms / 1000 / p }')
    heading "(c) $BENCH_BURN_TESTS tests x $BENCH_BURN_MS ms CPU, default threads"
    row ours gtest "vs GoogleTest (serial)" ms 1000 "$(awk -v p="$processors" 'BEGIN { print 1 / (0.7 * p) }')"
    row ours catch2 "vs Catch2 (serial)" ms 1000 none
    row ours doctest "vs doctest (serial)" ms 1000 none
    row ours floor "vs bare threads (this machine's best)" ms 1000 none
    row ours "$cpu_per_core" "vs the CPU / $processors cores" ms 1000 none
}

# What a structured report costs beyond each framework's default one, on (b):
# ours writes JSON or JUnit instead of its listing, GoogleTest writes its file
# beside its listing, Catch2's JUnit document leaves out tests without
# assertions, so its XML stands in.
report_writers() {
    echo "(d) structured reports of (b) ..."
    local trivial=$workloads/harness_trivial
    measure 1 ours "$trivial" ours_json "$trivial -Z unstable-options --format json" \
        ours_junit "$trivial -Z unstable-options --format junit" \
        gtest "$workloads/gtest_trivial" gtest_json "$workloads/gtest_trivial --gtest_output=json:$scratch/gtest.json" \
        gtest_xml "$workloads/gtest_trivial --gtest_output=xml:$scratch/gtest.xml" \
        catch2 "$workloads/catch2_trivial" catch2_xml "$workloads/catch2_trivial -r xml" \
        doctest "$workloads/doctest_trivial" doctest_junit "$workloads/doctest_trivial -r=junit"
    heading "(d) a structured report vs the framework's default, $BENCH_TESTS trivial tests"
    row ours_json ours "ours, JSON vs pretty" ms 1000 none
    row ours_junit ours "ours, JUnit vs pretty" ms 1000 none
    row gtest_json gtest "GoogleTest, JSON file vs none" ms 1000 none
    row gtest_xml gtest "GoogleTest, XML file vs none" ms 1000 none
    row catch2_xml catch2 "Catch2, XML vs console" ms 1000 none
    row doctest_junit doctest "doctest, JUnit vs console" ms 1000 none
}

# Median peak resident memory of a command, in KiB, as a figure of row's.
peak_memory() {
    local name=$1 command=$2
    local -a peaks=()
    local round
    for ((round = 0; round < 5; round++)); do
        # shellcheck disable=SC2086 # the command is words on purpose
        /usr/bin/time -f %M -o "$scratch/peak" $command >/dev/null 2>&1 || { echo "compare.sh: failed: $command" >&2; exit 1; }
        peaks+=("$(tail -n 1 "$scratch/peak")")
    done
    read -r "median[$name]" "fastest[$name]" "slowest[$name]" < <(printf '%s\n' "${peaks[@]}" | sort -g |
        awk '{ v[NR] = $1 } END { print v[(NR + 1) / 2], v[1], v[NR] }')
}

memory() {
    echo "(e) peak memory of (b) ..."
    peak_memory ours "$workloads/harness_trivial"
    peak_memory ours_1 "$workloads/harness_trivial --test-threads 1"
    peak_memory gtest "$workloads/gtest_trivial"
    peak_memory catch2 "$workloads/catch2_trivial"
    peak_memory doctest "$workloads/doctest_trivial"
    heading "(e) peak resident memory of (b)"
    row ours gtest "default threads vs GoogleTest" KiB 1 1.0
    row ours_1 gtest "--test-threads 1 vs GoogleTest" KiB 1 1.0
    row ours catch2 "default threads vs Catch2" KiB 1 none
    row ours doctest "default threads vs doctest" KiB 1 none
}

load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
echo "Timing: $runs rounds, the commands of a workload in turns; $processors processors;" \
    "burn tests calibrated to $BENCH_BURN_ITERATIONS iterations ($BENCH_BURN_MS ms)"
sync_tests
trivial_tests
burn_tests
report_writers
memory
echo
echo "load average (1, 5, 15 min): $load_before before, $(cut -d ' ' -f 1-3 /proc/loadavg) after, on $processors processors;" \
    "other work on the machine slows (c) most"
