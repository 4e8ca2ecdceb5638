#!/usr/bin/env python3
"""Times commands in turns: each round runs every command once (or BATCH
times in a row, for commands shorter than the clock's noise), so that a change
in the machine's load falls on all of them alike. Prints a line for each
command: its name, then its median, fastest and slowest wall time of one run,
in seconds.

    take_turns.py --rounds N [--batch B] [--warmup W] NAME=COMMAND...
"""

import argparse
import os
import shlex
import statistics
import sys
import time


# posix_spawn, as the shell's fork would add its own cost to every run.
def run_once(argv, devnull):
    actions = [(os.POSIX_SPAWN_DUP2, devnull, descriptor) for descriptor in (0, 1, 2)]
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    if status != 0:
        sys.exit(f"take_turns.py: `{shlex.join(argv)}` ended with status {os.waitstatus_to_exitcode(status)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, required=True)
    parser.add_argument("--batch", type=int, default=1)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("commands", nargs="+", metavar="NAME=COMMAND")
    arguments = parser.parse_args()

    commands = {}
    for given in arguments.commands:
        name, _, command = given.partition("=")
        commands[name] = shlex.split(command)
    samples = {name: [] for name in commands}
    devnull = os.open(os.devnull, os.O_RDWR)
    for _ in range(arguments.warmup):
        for argv in commands.values():
            run_once(argv, devnull)
    for _ in range(arguments.rounds):
        for name, argv in commands.items():
            start = time.perf_counter()
            for _ in range(arguments.batch):
                run_once(argv, devnull)
            samples[name].append((time.perf_counter() - start) / arguments.batch)
    for name, times in samples.items():
        print(name, statistics.median(times), min(times), max(times))


if __name__ == "__main__":
    main()
