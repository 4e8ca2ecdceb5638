#!/usr/bin/env bash
# Time and peak memory of reporting one test's large captured output in every
# format (the test prints lines full of quotes, "]]>", "<?" and tabs, then
# fails, so that every format shows the output), against the floor: the same
# bytes appended to a std::string and written once (bench/large_output_floor.cpp,
# built by it). "floor, reserved" sizes its string first, so that growing it
# copies nothing: the lower of the two bounds. The commands run in turns, on
# two quiet processors, and each figure is the median of the runs with their
# range. Needs a built tree (cmake --workflow --preset default) and GNU time.
#
#   bench/large_output.sh [--runs N] [--cpus LIST] [--baseline PATH] [MiB...]
#
# --runs N         timed runs of each command (default 10)
# --cpus LIST      taskset's processor list (default: the two least busy now)
# --baseline PATH  another build's harness_load, run in the same turns, for a
#                  before and after
# MiB...           output sizes (default 100)
set -euo pipefail
export LC_ALL=C
# For -Zunstable-options.
export HARNESS_BOOTSTRAP=1
cd "$(dirname "$0")/.."

runs=10
cpus=
baseline=
sizes=()
while (($#)); do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --cpus) cpus=$2; shift 2 ;;
        --baseline) baseline=$2; shift 2 ;;
        -h | --help) sed -n '2,17p' "$0" | cut -c3-; exit 0 ;;
        -*) echo "large_output.sh: unknown argument: $1" >&2; exit 2 ;;
        *) sizes+=("$1"); shift ;;
    esac
done
((${#sizes[@]})) || sizes=(100)

load=build/default/crates/harness/tests/harness_load
[[ -x $load ]] || { echo "large_output.sh: build first: $load is missing" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Built as the harness's executables are: optimized, C++ runtime static.
cmake --build --preset default --target large_output_floor > "$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log" >&2; exit 1; }
floor=build/default/bench/large_output_floor

# The two processors that were least busy over the last second.
quiet_cpus() {
    local before after
    before=$(grep '^cpu[0-9]' /proc/stat)
    sleep 1
    after=$(grep '^cpu[0-9]' /proc/stat)
    paste <(echo "$before") <(echo "$after") | awk '{
        n = NF / 2; busy0 = $2 + $3 + $4 + $7 + $8; all0 = busy0 + $5 + $6
        busy1 = $(n + 2) + $(n + 3) + $(n + 4) + $(n + 7) + $(n + 8); all1 = busy1 + $(n + 5) + $(n + 6)
        printf "%.4f %s\n", (busy1 - busy0) / (all1 - all0 + 1e-9), substr($1, 4) }' |
        sort -n | head -n 2 | awk '{ print $2 }' | sort -n | paste -sd, -
}
[[ -n $cpus ]] || cpus=$(quiet_cpus)
echo "processors: $cpus; load average: $(cut -d' ' -f1-3 /proc/loadavg); runs: $runs"

# name|command, run under taskset in this order, one turn after another.
commands=("floor|$floor" "floor, reserved|$floor reserved")
for format in pretty terse json junit; do
    commands+=("$format|$load -Zunstable-options --format $format")
    [[ -z $baseline ]] || commands+=("$format, baseline|$baseline -Zunstable-options --format $format")
done

# Appends "milliseconds KiB" for one run of the command to the file.
time_one() {
    local file=$1 start end
    shift
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$scratch/rss" taskset -c "$cpus" "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "$(((end - start) / 1000)) $(tail -n 1 "$scratch/rss")" >> "$file"
}

# "median min max" of a column of numbers.
summary() {
    sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

# The constant: what a run holds with no output at all.
: > "$scratch/empty"
for ((run = 0; run < 3; run++)); do LOAD_OUTPUT_MIB=0 time_one "$scratch/empty" "$load" -Zunstable-options --format junit; done
read -r empty_kib _ < <(cut -d' ' -f2 "$scratch/empty" | summary)
echo "constant (peak with no output): $((empty_kib / 1024)) MiB"

for mib in "${sizes[@]}"; do
    export LOAD_OUTPUT_MIB=$mib
    for ((i = 0; i < ${#commands[@]}; i++)); do : > "$scratch/runs.$i"; done
    # One untimed turn, so that every file is in the page cache.
    for entry in "${commands[@]}"; do
        # shellcheck disable=SC2086 # the command's words
        taskset -c "$cpus" ${entry#*|} > /dev/null 2>&1 || true
    done
    for ((run = 0; run < runs; run++)); do
        for ((i = 0; i < ${#commands[@]}; i++)); do
            entry=${commands[i]}
            # shellcheck disable=SC2086 # the command's words
            time_one "$scratch/runs.$i" ${entry#*|}
        done
    done
    read -r floor_ms _ < <(cut -d' ' -f1 "$scratch/runs.0" | summary)
    read -r reserved_ms _ < <(cut -d' ' -f1 "$scratch/runs.1" | summary)
    output_kib=$((mib * 1024))
    echo
    echo "$mib MiB of output; goals: time at most 1.3 x the floor, peak at most 1.25 x the output plus the constant"
    printf '%-18s %8s %17s %8s %10s %9s %8s  %s\n' command "time s" "range s" "/ floor" "/ reserved" "peak MiB" \
        "/ output" "goals (time, memory)"
    for ((i = 0; i < ${#commands[@]}; i++)); do
        read -r ms low high < <(cut -d' ' -f1 "$scratch/runs.$i" | summary)
        read -r kib _ < <(cut -d' ' -f2 "$scratch/runs.$i" | summary)
        awk -v name="${commands[i]%%|*}" -v ms="$ms" -v low="$low" -v high="$high" -v floor="$floor_ms" \
            -v reserved="$reserved_ms" -v kib="$kib" -v out="$output_kib" -v empty="$empty_kib" 'BEGIN {
            goals = ""
            if (name !~ /^floor/) {
                goals = (ms <= 1.3 * floor ? "met" : "not met") ", " (kib <= 1.25 * out + empty ? "met" : "not met")
            }
            printf "%-18s %8.3f %8.3f..%-8.3f %8.2f %10.2f %9.1f %8.2f  %s\n", name, ms / 1e6, low / 1e6,
                high / 1e6, ms / floor, ms / reserved, kib / 1024, kib / out, goals }'
    done
done
