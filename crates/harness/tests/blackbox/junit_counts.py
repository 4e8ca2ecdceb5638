#!/usr/bin/env python3
"""Reads a JUnit document with junitparser, as CI tools read it, and holds its
counts (tests, failures, errors, skipped) to a run's summary: both the counts
that the suites declare and those that their test cases hold must equal the
summary's. A run that was stopped before it reached every selected test holds
those it never started as skipped test cases. Prints each count that differs
and exits with status 1."""
import argparse
import sys

from junitparser import Error, Failure, JUnitXml, Skipped, TestSuite

RESULTS = (("failures", Failure), ("errors", Error), ("skipped", Skipped))


def counts(document: bytes) -> dict:
    """What junitparser counts in the document: by the suites' attributes, and by their test cases."""
    xml = JUnitXml.fromstring(document)
    suites = [xml] if isinstance(xml, TestSuite) else list(xml)
    declared = {"tests": 0, "failures": 0, "errors": 0, "skipped": 0}
    held = dict(declared)
    for suite in suites:
        for name in declared:
            declared[name] += getattr(suite, name) or 0
        cases = list(suite)
        held["tests"] += len(cases)
        for name, kind in RESULTS:
            held[name] += sum(1 for case in cases if any(isinstance(result, kind) for result in case.result))
    return {"declared by the suites": declared, "held by the test cases": held}


def mismatches(document: bytes, passed: int, failed: int, ignored: int, selected: int) -> list:
    """The counts that differ from the summary's, as lines to print."""
    expected = {"tests": selected, "failures": failed, "errors": 0, "skipped": selected - passed - failed}
    lines = []
    for source, found in counts(document).items():
        for name, value in expected.items():
            if found[name] != value:
                lines.append(f"junitparser: {name} {source} are {found[name]}, the run's summary says {value}\n")
    return lines


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("document", help="the JUnit document's file")
    for name in ("passed", "failed", "ignored"):
        parser.add_argument(f"--{name}", type=int, required=True, help=f"the summary's {name} tests")
    parser.add_argument("--selected", type=int, help="the tests that the run selected; by default those it reported")
    args = parser.parse_args()
    selected = args.passed + args.failed + args.ignored if args.selected is None else args.selected
    with open(args.document, "rb") as file:
        lines = mismatches(file.read(), args.passed, args.failed, args.ignored, selected)
    sys.stderr.write("".join(lines))
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main())
