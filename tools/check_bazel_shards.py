#!/usr/bin/env python3
"""Checks what the shards of one sharded Bazel test left in its test logs.

    tools/check_bazel_shards.py TESTLOGS -- LIST_COMMAND...

TESTLOGS: the target's folder of test logs (bazel-testlogs/<package>/<name>), holding
shard_K_of_N/ for K from 1 to N. LIST_COMMAND: the test's executable with its arguments and
--list, which prints the selection in table order, a "NAME: test" line each; it runs outside
Bazel's test protocol, so that it lists the whole selection.

Each shard must leave a well-formed test.xml and its status file (test.shard, where
TEST_SHARD_STATUS_FILE points), and the shards' test cases must be the selection, each test
exactly once, the k-th (from 0) in shard k mod N.
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

SHARD_FOLDER = re.compile(r"shard_(\d+)_of_(\d+)")
# The protocol's variables would make the listing a shard's.
PROTOCOL_VARIABLES = ("TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX", "TEST_SHARD_STATUS_FILE", "XML_OUTPUT_FILE",
                      "TESTBRIDGE_TEST_ONLY", "TEST_PREMATURE_EXIT_FILE")


def selection(command):
    environment = {name: value for name, value in os.environ.items() if name not in PROTOCOL_VARIABLES}
    listing = subprocess.run(command, env=environment, capture_output=True, text=True, check=True).stdout
    return [line[:-len(": test")] for line in listing.splitlines() if line.endswith(": test")]


def shard_count(testlogs, problems):
    """N of the shard_K_of_N folders, when they are exactly 1 to N of one N."""
    found = sorted(SHARD_FOLDER.fullmatch(entry).groups() for entry in os.listdir(testlogs)
                   if SHARD_FOLDER.fullmatch(entry))
    totals = {int(total) for _, total in found}
    if len(totals) != 1:
        problems.append(f"{testlogs}: expected shard_K_of_N folders of one N, found {len(totals)} values of N")
        return 0
    total = totals.pop()
    missing = sorted(set(range(1, total + 1)) - {int(index) for index, _ in found})
    problems.extend(f"{testlogs}: shard_{index}_of_{total} is missing" for index in missing)
    return total


def test_name(class_name, case_name, selected):
    """The test that a test case stands for. The class of a test in a namespace is the
    namespace and its case the rest of its name; any other test's class is its kind."""
    joined = f"{class_name}::{case_name}"
    return joined if joined in selected else case_name


def test_cases(shard, selected, problems):
    """The tests of one shard's test.xml."""
    path = os.path.join(shard, "test.xml")
    try:
        document = ElementTree.parse(path)
    except (OSError, ElementTree.ParseError) as error:
        problems.append(f"{path}: not a well-formed document ({error})")
        return []
    return [test_name(case.get("classname", ""), case.get("name", ""), selected) for case in document.iter("testcase")]


def check(testlogs, selected):
    problems = [] if selected else ["the listing selects no test"]
    total = shard_count(testlogs, problems)
    found_in = {}
    for index in range(1, total + 1):
        shard = os.path.join(testlogs, f"shard_{index}_of_{total}")
        if not os.path.isdir(shard):
            continue
        if not os.path.exists(os.path.join(shard, "test.shard")):
            problems.append(f"{shard}: the status file test.shard is missing")
        for name in test_cases(shard, set(selected), problems):
            found_in.setdefault(name, []).append(index)
    position = {name: k for k, name in enumerate(selected)}
    for name, shards in found_in.items():
        if name not in position:
            problems.append(f"{name}: in shard {', '.join(map(str, shards))}, but not selected")
        elif len(shards) > 1:
            problems.append(f"{name}: in shards {', '.join(map(str, shards))}, not exactly once")
        elif total and shards[0] != position[name] % total + 1:
            problems.append(f"{name}: the selection's test {position[name]} is in shard {shards[0]}, "
                            f"not {position[name] % total + 1} of {total}")
    problems.extend(f"{name}: in no shard" for name in selected if name not in found_in)
    return total, problems


def main(arguments):
    if len(arguments) < 3 or arguments[1] != "--":
        sys.exit(__doc__)
    testlogs = arguments[0]
    selected = selection(arguments[2:])
    total, problems = check(testlogs, selected)
    for problem in problems:
        print(f"check_bazel_shards: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"check_bazel_shards: {testlogs}: {len(selected)} tests, each once over {total} shards")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
