#!/usr/bin/env bash
# Time and peak memory of reporting one test's large captured output in every
# format (the test fails, so that every format shows it), at two sizes (100 MiB
# and 1 GiB by default): the second size's figures over the first's show
# whether both grow linearly, and "peak / output" how many times the output's
# size the process held at most. Needs a built tree (cmake --workflow --preset
# default).
set -euo pipefail
cd "$(dirname "$0")/.."
load=build/default/crates/harness/tests/harness_load
small=${1:-100}
large=${2:-1024}
printf '%-8s %8s %10s %12s %14s\n' format MiB seconds "peak KiB" "peak / output"
for format in pretty terse json junit; do
    for mib in "$small" "$large"; do
        figures=$( { LOAD_OUTPUT_MIB=$mib HARNESS_BOOTSTRAP= /usr/bin/time -f '%e %M' \
            "$load" -Zunstable-options --format "$format" > /dev/null || true; } 2>&1 | tail -n 1)
        read -r seconds kib <<< "$figures"
        ratio=$(awk -v kib="$kib" -v mib="$mib" 'BEGIN { printf "%.2f", kib / (mib * 1024) }')
        printf '%-8s %8s %10s %12s %14s\n' "$format" "$mib" "$seconds" "$kib" "$ratio"
    done
done
