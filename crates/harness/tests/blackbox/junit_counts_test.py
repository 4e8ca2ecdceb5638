#!/usr/bin/env python3
"""Tests of junit_counts.py: each document that a consumer would count wrong
against the run's summary is caught, by the count that differs."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import junit_counts  # noqa: E402


def document(declared: str, cases: str) -> bytes:
    return (f'<?xml version="1.0" encoding="UTF-8"?><testsuites><testsuite name="test" errors="0" {declared}>'
            f'{cases}<system-out/><system-err/></testsuite></testsuites>').encode()


PASSED = '<testcase classname="unit" name="passes" time="0"/>'
FAILED = '<testcase classname="unit" name="fails" time="0"><failure type="assert" message="m">m</failure></testcase>'
SKIPPED = '<testcase classname="unit" name="ignored" time="0"><skipped/></testcase>'
# One passed, one failed and one ignored test, of three selected.
SUMMARY = (1, 1, 1, 3)


class Mismatches(unittest.TestCase):
    def test_a_document_that_agrees_with_the_summary_has_none(self):
        agreeing = document('failures="1" tests="3" skipped="1"', PASSED + FAILED + SKIPPED)
        self.assertEqual(junit_counts.mismatches(agreeing, *SUMMARY), [])

    def test_tests_that_a_stopped_run_never_reached_are_skipped_cases(self):
        not_run = SKIPPED.replace("<skipped/>", "<skipped>not run: the run was stopped</skipped>")
        reached = document('failures="1" tests="4" skipped="2"', PASSED + FAILED + SKIPPED + not_run)
        self.assertEqual(junit_counts.mismatches(reached, 1, 1, 1, 4), [])
        left_out = document('failures="1" tests="3" skipped="1"', PASSED + FAILED + SKIPPED)
        self.assertEqual(len(junit_counts.mismatches(left_out, 1, 1, 1, 4)), 4)

    def test_each_count_that_differs_is_named(self):
        cases = [
            ("an ignored test without its test case",
             document('failures="1" tests="3" skipped="1"', PASSED + FAILED),
             ["tests held by the test cases are 2", "skipped held by the test cases are 0"]),
            ("tests that did not run counted",
             document('failures="1" tests="5" skipped="1"', PASSED + FAILED + SKIPPED),
             ["tests declared by the suites are 5"]),
            ("a failure counted without its element",
             document('failures="1" tests="3" skipped="1"', PASSED + PASSED + SKIPPED),
             ["failures held by the test cases are 0"]),
            ("an error where the run had none",
             document('failures="1" tests="3" skipped="1"',
                      PASSED + FAILED + SKIPPED.replace("<skipped/>", "<skipped/><error/>")),
             ["errors held by the test cases are 1"]),
        ]
        for name, wrong, expected in cases:
            with self.subTest(name):
                found = junit_counts.mismatches(wrong, *SUMMARY)
                self.assertEqual(len(found), len(expected), found)
                for line, start in zip(found, expected):
                    self.assertTrue(line.startswith("junitparser: " + start), line)

    def test_the_command_fails_on_a_mismatch_and_passes_otherwise(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "junit_counts.py")
        with tempfile.NamedTemporaryFile(suffix=".xml") as file:
            file.write(document('failures="1" tests="3" skipped="1"', PASSED + FAILED + SKIPPED))
            file.flush()
            for ignored, status in ((1, 0), (2, 1)):
                with self.subTest(ignored=ignored):
                    run = subprocess.run([sys.executable, script, file.name, "--passed", "1", "--failed", "1",
                                          "--ignored", str(ignored)], capture_output=True)
                    self.assertEqual(run.returncode, status, run.stderr)
                    self.assertEqual(bool(run.stderr), status != 0)


if __name__ == "__main__":
    unittest.main()
