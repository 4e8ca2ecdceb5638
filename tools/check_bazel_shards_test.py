#!/usr/bin/env python3
"""Runs tools/check_bazel_shards.py on hand-made test logs: shards as the test protocol leaves
them pass, and each way of going wrong fails with its reason."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_bazel_shards.py")
SELECTION = ["t0", "t1", "t2", "t3", "t4"]


def document(*names):
    """A shard's document of unit tests: a test in a namespace as its namespace's case, the others as the kind's."""
    cases = "".join(f'<testcase classname="{space or "unit"}" name="{last}" time="0"/>'
                    for space, _, last in (name.rpartition("::") for name in names))
    return f'<?xml version="1.0" encoding="UTF-8"?><testsuites><testsuite name="test">{cases}</testsuite></testsuites>'


# Shard folder: test.xml's text, or None for no status file beside it.
SHARDED_RIGHT = {"shard_1_of_2": document("t0", "t2", "t4"), "shard_2_of_2": document("t1", "t3")}


def check(shards, status_files=True, selection=SELECTION):
    with tempfile.TemporaryDirectory() as testlogs:
        for folder, text in shards.items():
            os.makedirs(os.path.join(testlogs, folder))
            if text is not None:
                with open(os.path.join(testlogs, folder, "test.xml"), "w", encoding="utf-8") as file:
                    file.write(text)
            if status_files:
                open(os.path.join(testlogs, folder, "test.shard"), "w", encoding="utf-8").close()
        # The listing as the harness prints it, with the shard variables that it must not see.
        lister = "import os, sys\nif 'TEST_TOTAL_SHARDS' in os.environ: sys.exit(3)\n" + "".join(
            f"print('{name}: test')\n" for name in selection) + f"print('\\n{len(selection)} tests, 0 benchmarks')\n"
        environment = dict(os.environ, TEST_TOTAL_SHARDS="2", TEST_SHARD_INDEX="0")
        return subprocess.run([sys.executable, CHECK, testlogs, "--", sys.executable, "-c", lister], env=environment,
                              capture_output=True, text=True)


class CheckBazelShards(unittest.TestCase):
    def test_disjoint_shards_in_table_order_pass(self):
        result = check(SHARDED_RIGHT)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("5 tests, each once over 2 shards", result.stdout)

    def test_tests_in_namespaces_are_named_whole(self):
        # shelf::t3 is a test of kind integration, whose case keeps its whole name; unit::t4's
        # namespace has a kind's name.
        selection = ["shelf::t0", "shelf::sale::t1", "t2", "shelf::t3", "unit::t4"]
        integration = '<testcase classname="integration" name="shelf::t3" time="0"/>'
        shards = {"shard_1_of_2": document("shelf::t0", "t2", "unit::t4"),
                  "shard_2_of_2": document("shelf::sale::t1").replace("</testsuite>", integration + "</testsuite>")}
        result = check(shards, selection=selection)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("5 tests, each once over 2 shards", result.stdout)

    def test_each_fault_fails_with_its_reason(self):
        # (what, shards, status files, selection, text the report must hold)
        cases = [
            ("every shard ran everything", {"shard_1_of_2": document(*SELECTION), "shard_2_of_2": document(*SELECTION)},
             True, SELECTION, "t3: in shards 1, 2, not exactly once"),
            ("a test no shard ran", {"shard_1_of_2": document("t0", "t2"), "shard_2_of_2": document("t1", "t3")}, True,
             SELECTION, "t4: in no shard"),
            ("the stand-in that Bazel writes", {"shard_1_of_2": document("pkg/target_shard_1/2"),
                                                "shard_2_of_2": document("pkg/target_shard_2/2")},
             True, SELECTION, "pkg/target_shard_1/2: in shard 1, but not selected"),
            ("a test in the wrong shard", {"shard_1_of_2": document("t0", "t2"), "shard_2_of_2": document("t1", "t3", "t4")},
             True, SELECTION, "t4: the selection's test 4 is in shard 2, not 1 of 2"),
            ("a document cut short", {**SHARDED_RIGHT, "shard_2_of_2": document("t1", "t3")[:-20]}, True, SELECTION,
             "shard_2_of_2/test.xml: not a well-formed document"),
            ("no document", {**SHARDED_RIGHT, "shard_2_of_2": None}, True, SELECTION,
             "shard_2_of_2/test.xml: not a well-formed document"),
            ("no status files", SHARDED_RIGHT, False, SELECTION, "shard_1_of_2: the status file test.shard is missing"),
            ("a shard folder missing", {"shard_1_of_3": document("t0", "t3"), "shard_3_of_3": document("t2")}, True,
             ["t0", "t1", "t2", "t3"], "shard_2_of_3 is missing"),
            ("folders of two runs", {**SHARDED_RIGHT, "shard_1_of_3": document()}, True, SELECTION,
             "found 2 values of N"),
            ("an empty selection", {"shard_1_of_2": document(), "shard_2_of_2": document()}, True, [],
             "the listing selects no test"),
        ]
        for what, shards, status_files, selection, report in cases:
            with self.subTest(what):
                result = check(shards, status_files, selection)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(report, result.stderr)


if __name__ == "__main__":
    unittest.main()
