#!/bin/sh
# run_repeatedly.sh COUNT STATUS COMMAND [ARGS...]
# Runs COMMAND COUNT times, each ending with STATUS, and stops at the first
# run that does not; the last run's output and status are the script's.
count=$1
status=$2
shift 2
while [ "$count" -gt 1 ]; do
    "$@" >/dev/null 2>&1
    ended=$?
    if [ "$ended" -ne "$status" ]; then
        echo "run_repeatedly.sh: a run ended with status $ended, not $status" >&2
        exit "$ended"
    fi
    count=$((count - 1))
done
exec "$@"
