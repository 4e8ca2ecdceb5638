#!/usr/bin/env python3
"""Checks the files and shards that a test runner's protocol asks of a harness executable.

  shards --total N -- COMMAND...   runs COMMAND once per shard: together the shards run each test
                                   of COMMAND's listing exactly once, their sizes differ by one at
                                   most, each summary counts the other shards' tests as filtered
                                   out, each creates its status file, and each writes a well-formed
                                   JUnit file that counts the shard's tests.
  files --status S [--premature present|absent] [--stale] [--relative] [--byte-name]
        [--suite NAME] [--expected FILE] [--signal NAME] -- COMMAND...
                                   runs COMMAND with XML_OUTPUT_FILE and TEST_PREMATURE_EXIT_FILE:
                                   the JUnit file holds the same bytes as a run in the junit format
                                   (times masked), is well-formed and valid, nothing half-written is
                                   left beside it, and the premature-exit file is as expected. With
                                   --stale, a longer JUnit file and a half-written one of an earlier
                                   run stand where the run writes them. With --relative, the
                                   command runs in the files' folder and is given their paths
                                   relative to it. With --byte-name, the JUnit file's name holds a
                                   byte that is not UTF-8. The file's test cases tell what the
                                   junit format's do, in the form that CI tools read best (its
                                   suite named after the program, or --suite; real times; skip
                                   reasons as messages; plain text), and with --expected its
                                   bytes, times masked, are those of FILE. With --signal, both
                                   runs get the signal a second after they start.
  whole --status S [--failed NAME]... -- COMMAND...
                                   runs COMMAND in each format, each time with a log file and
                                   XML_OUTPUT_FILE: each report, the log file and the JUnit file
                                   tell every test of COMMAND's listing exactly once, the failed
                                   ones are those named, and the summary counts them all.

Variables named HARNESS_* are removed from the environment, as expect_output.py beside it does;
--env NAME=VALUE sets one. The first word of COMMAND that is an executable file may follow an
emulator's words (--emulator-words N says how many).
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree

from expect_output import junitparser_failures, run_signalled, with_separator

RESULT = re.compile(r"^test (.+?)(?: - should panic)? \.\.\. (ok|FAILED.*|ignored.*)$", re.MULTILINE)
SUMMARY = re.compile(r"^test result: \w+\. (\d+) passed; (\d+) failed; (\d+) ignored; 0 measured; "
                     r"(\d+) filtered out; finished in [0-9.]+s$", re.MULTILINE)
RUNNING = re.compile(r"^running (\d+) tests?\b", re.MULTILINE)
TIME = (re.compile(rb'time="[0-9.]+"'), b'time="<time>"')


def run(command, environment, folder=None):
    return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, env=environment, timeout=600,
                          cwd=folder)


def listed(command, environment):
    listing = run(command + ["--list", "--format", "terse"], environment)
    if listing.returncode != 0:
        raise SystemExit(f"listing failed ({listing.returncode}): {listing.stderr.decode()}")
    return [line[:-len(": test")] for line in listing.stdout.decode().splitlines() if line.endswith(": test")]


def xml_failures(path, schemas):
    failures = []
    for check in [[]] + [["--schema", schema] for schema in schemas]:
        result = subprocess.run(["xmllint", "--noout", *check, path], capture_output=True)
        if result.returncode != 0:
            failures.append(f"xmllint {' '.join(check)} {path}: {result.stderr.decode('utf-8', 'replace')}")
    return failures


def check_shards(args, command, environment, folder):
    program, arguments = command[:args.emulator_words + 1], command[args.emulator_words + 1:]
    table = listed(program, environment)
    selection = listed(program + arguments, environment)
    failures, runs, sizes = [], collections.Counter(), []
    for index in range(args.total):
        status_file = os.path.join(folder, f"status-{index}")
        xml_file = os.path.join(folder, f"shard-{index}.xml")
        shard_environment = dict(environment, TEST_TOTAL_SHARDS=str(args.total), TEST_SHARD_INDEX=str(index),
                                 TEST_SHARD_STATUS_FILE=status_file, XML_OUTPUT_FILE=xml_file)
        # Each shard shuffles in an order of its own: the shards are taken before.
        if args.shuffle:
            shard_environment.update(HARNESS_BOOTSTRAP="1", HARNESS_SHUFFLE_SEED=str(1000 + index))
        result = run(command + (["-Zunstable-options"] if args.shuffle else []), shard_environment)
        output = result.stdout.decode("utf-8", "replace")
        results = RESULT.findall(output)
        names = [name for name, _ in results]
        runs.update(names)
        sizes.append(len(names))
        failed = any(outcome.startswith("FAILED") for _, outcome in results)
        if result.returncode != (101 if failed else 0):
            failures.append(f"shard {index}: exit status {result.returncode}\n{result.stderr.decode()}")
        summary = SUMMARY.search(output)
        if not summary:
            failures.append(f"shard {index}: no summary in\n{output}")
        else:
            passed, failed_count, ignored, filtered = (int(group) for group in summary.groups())
            if passed + failed_count + ignored != len(names) or filtered != len(table) - len(names):
                failures.append(f"shard {index}: the summary {summary.group(0)!r} does not count its {len(names)} "
                                f"tests of {len(table)}")
        if not os.path.isfile(status_file):
            failures.append(f"shard {index}: no status file")
        if not os.path.isfile(xml_file):
            failures.append(f"shard {index}: no JUnit file")
            continue
        failures.extend(file_schema_failures(xml_file, args.xml_schema, folder))
        if summary and args.junitparser:
            failures.extend(counted_failures(xml_file, summary, output, args.junitparser))
        suite = xml.etree.ElementTree.parse(xml_file).getroot().find("testsuite")
        if suite is None or suite.get("tests") != str(len(names)):
            failures.append(f"shard {index}: the JUnit file counts {suite.get('tests') if suite else None} tests, "
                            f"the shard ran {len(names)}")
        else:
            cases = {case.get("name") for case in suite.iter("testcase")}
            if not cases <= {name.split("::")[-1] for name in names}:
                failures.append(f"shard {index}: the JUnit file has test cases of other shards: {sorted(cases)}")
    if sorted(runs.elements()) != sorted(selection):
        missing = sorted(set(selection) - set(runs))
        twice = sorted(name for name, count in runs.items() if count > 1)
        strays = sorted(set(runs) - set(selection))
        failures.append(f"the shards do not run the selection once each: missing {missing}, twice {twice}, "
                        f"not selected {strays}")
    if not selection or max(sizes) - min(sizes) > 1:
        failures.append(f"the shards are not balanced: {sizes}")
    return failures


def counted_failures(xml_file, summary, output, python):
    """What junitparser counts otherwise than the run's summary, and the pretty report's first line
    (the tests selected), do."""
    passed, failed, ignored = (int(group) for group in summary.groups()[:3])
    selected = int(RUNNING.search(output).group(1))
    with open(xml_file, "rb") as file:
        return [f"{os.path.basename(xml_file)}: {line}"
                for line in junitparser_failures(file.read(), (passed, failed, ignored, selected), python)]


def check_files(args, command, environment, folder):
    # A byte that is no UTF-8 stands for itself in a Linux path (as the surrogate that Python reads it as).
    xml_name = "report-\udcff.xml" if args.byte_name else "report.xml"
    xml_file = os.path.join(folder, xml_name)
    premature_file = os.path.join(folder, "premature")
    if args.stale:
        for path in (xml_file, xml_file + ".partial"):
            with open(path, "wb") as stale:
                stale.write(b"<!-- stale line of an earlier run -->\n" * 8192)
    if args.relative:
        given = dict(XML_OUTPUT_FILE=xml_name, TEST_PREMATURE_EXIT_FILE="premature")
        result = run(command, dict(environment, **given), folder)
    elif args.signal:
        result = run_signalled(command, dict(environment, XML_OUTPUT_FILE=xml_file, TEST_PREMATURE_EXIT_FILE=premature_file),
                               args.signal, None)
    else:
        result = run(command, dict(environment, XML_OUTPUT_FILE=xml_file, TEST_PREMATURE_EXIT_FILE=premature_file))
    failures = []
    if result.returncode != args.status:
        failures.append(f"exit status {result.returncode}, expected {args.status}\n{result.stderr.decode()}")
    if not result.stdout.startswith(b"\nrunning "):
        failures.append("standard output is not the pretty report")
    if os.path.exists(premature_file) != (args.premature == "present"):
        failures.append(f"the premature-exit file should be {args.premature}")
    leftovers = sorted(set(os.listdir(folder)) - {xml_name, "premature"})
    if leftovers:
        failures.append(f"files left beside the report: {leftovers}")
    if not os.path.isfile(xml_file):
        return failures + ["no JUnit file"]
    failures.extend(file_schema_failures(xml_file, args.xml_schema, folder))
    summary = SUMMARY.search(result.stdout.decode("utf-8", "replace"))
    if not summary:
        failures.append("no summary in the pretty report")
    elif args.junitparser:
        failures.extend(counted_failures(xml_file, summary, result.stdout.decode("utf-8", "replace"),
                                         args.junitparser))
    junit_command = command[:args.emulator_words + 1] + ["-Zunstable-options", "--format", "junit"] + \
        command[args.emulator_words + 1:]
    junit_environment = dict(environment, HARNESS_BOOTSTRAP="1")
    if args.signal:
        junit = run_signalled(junit_command, junit_environment, args.signal, None)
    else:
        junit = run(junit_command, junit_environment)
    with open(xml_file, "rb") as file:
        written = file.read()
    failures.extend(file_document_failures(written, junit.stdout, args.suite or program_name(command, args)))
    if args.expected:
        with open(args.expected, "rb") as file:
            expected = with_separator(file.read(), args.path_separator)
        if TIME[0].sub(TIME[1], written) != expected:
            failures.append(f"the JUnit file is not {args.expected} (times masked):\n"
                            f"{TIME[0].sub(TIME[1], written).decode('utf-8', 'replace')}")
    return failures


def program_name(command, args):
    """The executable's name, as the JUnit file names its suite."""
    name = os.path.basename(command[args.emulator_words])
    return name[:-len(".exe")] if name.endswith(".exe") else name


def file_schema_failures(xml_file, schemas, folder):
    """The file is well-formed, and valid under the Jenkins schema once the test cases' file and line,
    which it does not list but CI annotations read, are taken out. The old junit-4 schema allows no
    message on <skipped>, which consumers read: it holds for the junit format only."""
    with open(xml_file, "rb") as file:
        stripped = re.sub(rb' (file|line)="[^"]*"', b"", file.read())
    checked = os.path.join(folder, "stripped.xml")
    with open(checked, "wb") as file:
        file.write(stripped)
    jenkins = [schema for schema in schemas if os.path.basename(schema).startswith("jenkins-xunit")]
    try:
        return xml_failures(xml_file, []) + xml_failures(checked, jenkins)
    finally:
        os.remove(checked)


# Where a failure happened, at the head of its text in the JUnit file.
PLACE = re.compile(r"^[^\n]+?:\d+(?::\d+)?: ")


def cases_of(document, placed=False):
    """The suite's counts, then each test case as what a CI tool reads of it; `placed`: without the
    place at the head of a failure's text."""
    suite = xml.etree.ElementTree.fromstring(document).find("testsuite")
    counts = {name: suite.get(name) for name in ("tests", "failures", "skipped", "errors")}
    cases = []
    for case in suite.iter("testcase"):
        failure, skipped = case.find("failure"), case.find("skipped")
        cases.append({
            "classname": case.get("classname"), "name": case.get("name"),
            "failure": None if failure is None else (failure.get("type"), failure.get("message"),
                                                     PLACE.sub("", failure.text or "", count=1) if placed
                                                     else failure.text or ""),
            "skipped": None if skipped is None else (skipped.get("message") or skipped.text or ""),
            "system-out": case.findtext("system-out") or "",
        })
    return suite, counts, cases


def file_document_failures(written, reported, suite_name):
    """What the JUnit file tells otherwise than the junit format's report of the same run does, and
    what the file must hold besides: its suite's name and time, a real time and the test's place for
    each test case, where a failure happened at the head of its text, a skip's reason as its message,
    and text as plain character data."""
    failures = []
    suite, counts, cases = cases_of(written, placed=True)
    _, reported_counts, reported_cases = cases_of(reported)
    if (counts, cases) != (reported_counts, reported_cases):
        failures.append(f"the JUnit file tells otherwise than the junit format's report:\n{cases}\n{reported_cases}")
    if suite.get("name") != suite_name or suite.get("package") != suite_name:
        failures.append(f"the JUnit file's suite is {suite.get('name')!r}, not {suite_name!r}")
    if not re.fullmatch(r"[0-9.]+", suite.get("time") or ""):
        failures.append(f"the JUnit file's suite has no time: {suite.get('time')!r}")
    for case in suite.iter("testcase"):
        skipped = case.find("skipped")
        if skipped is not None and skipped.text:
            failures.append(f"{case.get('name')}: the reason stands as text, not as the message")
        if not re.fullmatch(r"[0-9.]+", case.get("time") or ""):
            failures.append(f"{case.get('name')}: no time")
        if case.get("file") is not None and not (case.get("line") or "").isdigit():
            failures.append(f"{case.get('name')}: a file without a line")
        failure = case.find("failure")
        if case.get("file") is not None and failure is not None and failure.text and not PLACE.match(failure.text):
            failures.append(f"{case.get('name')}: the failure's text does not start with where it failed")
    if b"<![CDATA[" in written:
        failures.append("the JUnit file holds CDATA sections")
    return failures


def told_results(form, text):
    """(name, failed) for each test that a report, log file or JUnit document tells the end of;
    None for the terse report, which names only the failed tests."""
    if form == "pretty":
        return [(name, outcome.startswith("FAILED")) for name, outcome in RESULT.findall(text)]
    if form == "json":
        events = [json.loads(line) for line in text.splitlines()]
        return [(event["name"], event["event"] == "failed") for event in events
                if event.get("type") == "test" and event.get("event") in ("ok", "failed", "ignored")]
    if form == "junit":
        # A test that a stopped run never started has a test case, but no result.
        cases = [case for case in xml.etree.ElementTree.fromstring(text).iter("testcase")
                 if not (case.findtext("skipped") or "").startswith("not run:")]
        return [(case.get("name"), case.find("failure") is not None) for case in cases]
    if form == "log":
        return [(line.split(" ", 1)[1], line.startswith("failed")) for line in text.splitlines()]
    return None


def whole_failures(source, told, selection, failed, summary):
    failures = []
    if told is not None:
        counts = collections.Counter(name for name, _ in told)
        missing = sorted(set(selection) - set(counts))
        twice = sorted(name for name, count in counts.items() if count > 1)
        strays = sorted(set(counts) - set(selection))
        if missing or twice or strays:
            failures.append(f"{source}: missing {missing}, twice {twice}, not selected {strays}")
        told_failed = sorted({name for name, is_failed in told if is_failed})
        if told_failed != sorted(failed):
            failures.append(f"{source}: failed {told_failed}, expected {sorted(failed)}")
    if summary is not None and summary != (len(selection) - len(failed), len(failed)):
        failures.append(f"{source}: the summary counts {summary} (passed, failed)")
    return failures


def check_whole(args, command, environment, folder):
    selection = listed(command, environment)
    xml_file = os.path.join(folder, "report.xml")
    log_file = os.path.join(folder, "run.log")
    failures = []
    for form in ("pretty", "terse", "json", "junit"):
        result = run(command[:args.emulator_words + 1] + ["-Zunstable-options", "--format", form, "--logfile",
                                                          log_file] + command[args.emulator_words + 1:],
                     dict(environment, HARNESS_BOOTSTRAP="1", XML_OUTPUT_FILE=xml_file))
        if result.returncode != args.status:
            failures.append(f"{form}: exit status {result.returncode}, expected {args.status}")
        text = result.stdout.decode("utf-8", "replace")
        summary = SUMMARY.search(text)
        if form == "json":
            finish = json.loads(text.splitlines()[-1]) if text else {}
            summary = (finish.get("passed"), finish.get("failed"))
        elif form == "junit":
            suite = xml.etree.ElementTree.fromstring(text).find("testsuite")
            failed = int(suite.get("failures"))
            summary = (int(suite.get("tests")) - failed - int(suite.get("skipped")), failed)
        else:
            summary = (int(summary.group(1)), int(summary.group(2))) if summary else ("no summary",)
        failures.extend(whole_failures(f"{form} report", told_results(form, text), selection, args.failed, summary))
        for source, path in (("log file", log_file), ("JUnit file", xml_file)):
            if not os.path.isfile(path):
                failures.append(f"{form}: no {source}")
                continue
            with open(path, encoding="utf-8", errors="replace") as file:
                written = file.read()
            failures.extend(whole_failures(f"{form}: {source}", told_results("log" if source == "log file"
                                                                              else "junit", written),
                                           selection, args.failed, None))
    return failures


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("check", choices=["shards", "files", "whole"])
    parser.add_argument("--failed", action="append", default=[], help="whole: a test that fails")
    parser.add_argument("--total", type=int, default=1, help="shards: how many")
    parser.add_argument("--shuffle", action="store_true", help="shards: each shard shuffles with a seed of its own")
    parser.add_argument("--status", type=int, default=0, help="files: the expected exit status")
    parser.add_argument("--premature", choices=["present", "absent"], default="absent")
    parser.add_argument("--stale", action="store_true",
                        help="files: longer JUnit files of an earlier run, whole and half-written, stand before")
    parser.add_argument("--signal", help="files: sent to the run's process group a second after it starts")
    parser.add_argument("--suite", help="files: the name of the JUnit file's suite (default: the program's)")
    parser.add_argument("--expected", help="files: the JUnit file's bytes, times masked, with Windows' paths")
    parser.add_argument("--path-separator", default="\\", help="what stands between folders in source paths")
    parser.add_argument("--byte-name", action="store_true",
                        help="files: the JUnit file's name holds a byte that is not UTF-8")
    parser.add_argument("--relative", action="store_true",
                        help="files: the command runs in the files' folder and is given relative paths")
    parser.add_argument("--xml-schema", action="append", default=[], help="a schema the JUnit files must satisfy")
    parser.add_argument("--junitparser", metavar="PYTHON",
                        help="an interpreter with junitparser, whose counts of each JUnit file must be the summary's")
    parser.add_argument("--emulator-words", type=int, default=0)
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    words = sys.argv[1:]
    split = words.index("--") if "--" in words else len(words)
    args = parser.parse_args(words[:split])
    command = words[split + 1:]
    environment = {name: value for name, value in os.environ.items() if not name.startswith("HARNESS_")}
    for assignment in args.env:
        name, _, value = assignment.partition("=")
        environment[name] = value
    with tempfile.TemporaryDirectory() as folder:
        check = {"shards": check_shards, "files": check_files, "whole": check_whole}[args.check]
        failures = check(args, command, environment, folder)
    if failures:
        sys.stderr.write("\n".join(failures) + "\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
