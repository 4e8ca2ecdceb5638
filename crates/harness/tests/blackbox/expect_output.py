#!/usr/bin/env python3
"""Runs a command and compares its exit status and exact output with what is expected.

Run times vary, so "finished in 0.01s", " <0.004s>", "exec_time": 0.004 and
a JUnit time="0.004" are compared as "finished in <time>", " <time>",
"exec_time": <time> and time="<time>"; so does the program's path, which the help
screen's usage line shows, so it is compared as "<program>". Standard output and standard error are
expected empty unless a file with their expected bytes, or for standard output
a pattern, is given. Variables
named HARNESS_* are removed from the environment, so that a developer's shell
cannot change the outcome, before those given with --env are set.
"""
import argparse
import difflib
import json
import os
import pty
import re
import subprocess
import sys
import signal
import tempfile
import threading
import xml.etree.ElementTree
import time

MASKS = [
    (re.compile(rb"finished in \d+\.\d{2}s"), b"finished in <time>"),
    (re.compile(rb" <\d+\.\d{3}s>"), b" <time>"),
    (re.compile(rb" <(\x1b\[\d+m)\d+\.\d{3}s(\x1b\[0m)>"), rb" <\1time\2>"),
    (re.compile(rb"^Usage: .* \[OPTIONS\] \[FILTERS\.\.\.\]$", re.MULTILINE), b"Usage: <program> [OPTIONS] [FILTERS...]"),
    (re.compile(rb'"exec_time": [0-9.]+'), b'"exec_time": <time>'),
    (re.compile(rb'time="(?!0")[0-9.]+"'), b'time="<time>"'),
]


SOURCE_PATH = re.compile(rb"crates(?:\\{1,2}[\w.\-]+)+")


def with_separator(expected: bytes, separator: str) -> bytes:
    """Expected outputs show source paths as the Windows build writes them, with
    backslashes (doubled where JSON escapes them); other systems write "/"."""
    if separator == "\\":
        return expected
    return SOURCE_PATH.sub(lambda path: re.sub(rb"\\{1,2}", separator.encode(), path.group(0)), expected)


def masked(data: bytes) -> bytes:
    for pattern, replacement in MASKS:
        data = pattern.sub(replacement, data)
    return data


HINT = re.compile(rb"^note: set the environment variable HARNESS_BACKTRACE=1 .*\n", re.MULTILINE)
RESULT_LINE = re.compile(rb"^test .* \.\.\. .*$")
CAPTURED = re.compile(rb"^---- .* stdout ----$")
TITLES = (b"successes:", b"failures:", b"failures (time limit exceeded):")


def in_canonical_order(data: bytes) -> bytes:
    """The report of a run on several threads, made comparable with any other
    order: result lines sorted, captured outputs sorted by test, and the
    backtrace hint, which follows whichever failure came first, left out."""
    lines = HINT.sub(b"", data).split(b"\n")
    out, index = [], 0
    while index < len(lines):
        if RESULT_LINE.match(lines[index]):
            end = index
            while end < len(lines) and RESULT_LINE.match(lines[end]):
                end += 1
            out.extend(sorted(lines[index:end]))
            index = end
        elif CAPTURED.match(lines[index]):
            # Each output is its heading, its lines and one blank line; the
            # block's names follow after a further blank line and the title.
            chunks = []
            while index < len(lines):
                line = lines[index]
                if CAPTURED.match(line):
                    chunks.append([line])
                elif line in TITLES and chunks[-1][-1] == b"":
                    break
                else:
                    chunks[-1].append(line)
                index += 1
            closing = chunks[-1].pop() if index < len(lines) else None
            for chunk in sorted(chunks):
                out.extend(chunk)
            if closing is not None:
                out.append(closing)
        else:
            out.append(lines[index])
            index += 1
    return b"\n".join(out)


def differences(name: str, expected: bytes, actual: bytes) -> str:
    lines = difflib.unified_diff(
        expected.decode("utf-8", "backslashreplace").splitlines(keepends=True),
        actual.decode("utf-8", "backslashreplace").splitlines(keepends=True),
        f"expected {name}", f"actual {name}")
    return "".join(lines) or f"{name}: the bytes differ in line ends or invisible characters\n"


ARGUMENT_MAKERS = re.compile(r"^\{(many|long):(\d+):(.*)\}$")


def raw_byte(value: int) -> str:
    return chr(value) if value < 0x80 else chr(0xDC00 + value)


def expanded(command, names):
    """The command with its placeholders replaced: {log} and {folder} by paths;
    an argument {many:N:TEXT} by N arguments TEXT; {long:N:C} by one argument of
    N times C; and {byte:HH} inside an argument by that raw byte."""
    result = []
    for part in command:
        for name, value in names.items():
            part = part.replace(name, value)
        # Arguments are bytes on Linux; a lone surrogate stands for the raw byte.
        part = re.sub(r"\{byte:([0-9A-Fa-f]{2})\}", lambda m: raw_byte(int(m.group(1), 16)), part)
        maker = ARGUMENT_MAKERS.match(part)
        if maker and maker.group(1) == "many":
            result.extend([maker.group(3)] * int(maker.group(2)))
        elif maker:
            result.append(maker.group(3) * int(maker.group(2)))
        else:
            result.append(part)
    return result


def run_signalled(command, environment, signal_name, signal_when):
    """Runs the command in a process group of its own and sends the group the signal once its standard
    output holds `signal_when` (or after a second, without it), as a terminal or a test runner's time
    limit does."""
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=environment, start_new_session=True)

    def send():
        try:
            os.killpg(process.pid, getattr(signal, signal_name))
        except ProcessLookupError:
            pass  # The group has ended meanwhile.
    streams = {"stdout": bytearray(), "stderr": bytearray()}

    def drain(name, pipe):
        for chunk in iter(lambda: pipe.read1(65536), b""):
            streams[name].extend(chunk)

    readers = [threading.Thread(target=drain, args=(name, getattr(process, name))) for name in streams]
    for reader in readers:
        reader.start()
    started = time.monotonic()
    trigger = signal_when.encode() if signal_when else None
    while process.poll() is None:
        ready = trigger in streams["stdout"] if trigger else time.monotonic() - started >= 1
        if ready:
            send()
            break
        time.sleep(0.01)
    # Under ThreadSanitizer a signal sent to the process may land on the
    # sanitizer's own thread, which never hands it on; a run that has not
    # ended long after gets the signal once more.
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        send()
    process.wait(timeout=600)
    for reader in readers:
        reader.join()
    return subprocess.CompletedProcess(command, process.returncode, bytes(streams["stdout"]),
                                       bytes(streams["stderr"]))


def run_command(command, environment, stdout_to):
    """Runs the command with standard output as asked; what it wrote there is
    returned as far as it could be read."""
    if stdout_to == "pipe":
        return subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, env=environment, timeout=600)
    if stdout_to == "closed-pipe":
        reader, writer = os.pipe()
        os.close(reader)
        try:
            run = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=writer, stderr=subprocess.PIPE,
                                 env=environment, timeout=600)
        finally:
            os.close(writer)
        return subprocess.CompletedProcess(command, run.returncode, b"", run.stderr)
    if stdout_to == "nonblocking-slow-pipe":
        reader, writer = os.pipe()
        os.set_blocking(writer, False)
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=writer, stderr=subprocess.PIPE,
                                   env=environment)
        os.close(writer)
        errors = []
        error_reader = threading.Thread(target=lambda: errors.append(process.stderr.read()))
        error_reader.start()
        output = bytearray()
        # A slow reader: the pipe fills, and a writer that cannot wait fails.
        while chunk := os.read(reader, 4096):
            output.extend(chunk)
            time.sleep(0.0005)
        os.close(reader)
        process.wait(timeout=600)
        error_reader.join()
        return subprocess.CompletedProcess(command, process.returncode, bytes(output), errors[0])
    if stdout_to == "closed":
        run = subprocess.run(command, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment, timeout=600,
                             preexec_fn=lambda: os.close(1))
        return subprocess.CompletedProcess(command, run.returncode, b"", run.stderr)
    if stdout_to == "full-device":
        with open("/dev/full", "wb") as full:
            run = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE,
                                 env=environment, timeout=600)
        return subprocess.CompletedProcess(command, run.returncode, b"", run.stderr)
    controller, terminal = pty.openpty()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=terminal, stderr=subprocess.PIPE,
                               env=environment)
    os.close(terminal)
    output = b""
    while True:
        try:
            chunk = os.read(controller, 65536)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    os.close(controller)
    stderr = process.stderr.read()
    process.wait(timeout=600)
    # The terminal turns each "\n" into "\r\n" on its way out.
    return subprocess.CompletedProcess(command, process.returncode, output.replace(b"\r\n", b"\n"), stderr)


def count_failures(events) -> list:
    """A run that started must finish, and its finish line count the results that its lines reported."""
    results = [event.get("event") for event in events if event.get("type") == "test" and "name" in event]
    finishes = [event for event in events if event.get("type") == "suite" and event.get("event") in ("ok", "failed")]
    failures = []
    started = any(event.get("type") == "suite" and event.get("event") == "started" for event in events)
    if started and not finishes:
        failures.append("the run started but has no finish line\n")
    for finish in finishes:
        for outcome, field in (("ok", "passed"), ("failed", "failed"), ("ignored", "ignored")):
            if results.count(outcome) != finish.get(field):
                failures.append(f"the finish line counts {finish.get(field)} {field}, "
                                f"the report has {results.count(outcome)}\n")
    return failures


def parse_failures(stdout: bytes, args) -> list:
    """What a real JSON or XML parser finds wrong with the output."""
    failures = []
    if args.json_lines:
        events = []
        for number, line in enumerate(stdout.decode("utf-8").splitlines(), 1):
            try:
                events.append(json.loads(line))
            except ValueError as error:
                failures.append(f"stdout line {number} is not JSON: {error}\n")
        failures.extend(count_failures(events))
    if args.xml or args.xml_schema:
        with tempfile.NamedTemporaryFile(suffix=".xml") as document:
            document.write(stdout)
            document.flush()
            checks = [[]] + [["--schema", schema] for schema in args.xml_schema]
            for check in checks:
                result = subprocess.run(["xmllint", "--noout", *check, document.name], capture_output=True)
                if result.returncode != 0:
                    failures.append(f"xmllint {' '.join(check)}: " + result.stderr.decode("utf-8", "replace"))
        if not failures:
            for suite in xml.etree.ElementTree.fromstring(stdout).iter("testsuite"):
                cases = list(suite.iter("testcase"))
                held = {"tests": len(cases),
                        "failures": sum(1 for case in cases if case.find("failure") is not None),
                        "skipped": sum(1 for case in cases if case.find("skipped") is not None)}
                for name, count in held.items():
                    if str(count) != suite.get(name):
                        failures.append(f"the testsuite counts {name}=\"{suite.get(name)}\", "
                                        f"its test cases hold {count}\n")
    return failures


def json_command(command):
    """The command with its JUnit report asked for as JSON lines."""
    result, index = [], 0
    while index < len(command):
        if command[index] == "--format" and command[index + 1:index + 2] == ["junit"]:
            result.extend(["--format", "json"])
            index += 2
        else:
            result.append("--format=json" if command[index] == "--format=junit" else command[index])
            index += 1
    if result == command:
        raise SystemExit("--junitparser needs a command with --format junit")
    return result


def summary_of(command, environment, args):
    """The harness's summary (passed, failed, ignored, selected) of the same command run again with a JSON
    report."""
    with tempfile.TemporaryDirectory() as folder:
        command = expanded(json_command(command), {"{log}": os.path.join(folder, "run.log"), "{folder}": folder})
        if args.signal:
            run = run_signalled(command, environment, args.signal, None)
        else:
            run = run_command(command, environment, "pipe")
    events = [json.loads(line) for line in run.stdout.decode("utf-8", "replace").splitlines()]
    selected = next((event["test_count"] for event in events if event.get("event") == "started"
                     and event.get("type") == "suite"), None)
    for event in reversed(events):
        if event.get("type") == "suite" and event.get("event") in ("ok", "failed"):
            # Fail fast leaves the tests after the first failure out on purpose; only a stopped run
            # tells of those it never reached.
            if "--fail-fast" in command:
                selected = event["passed"] + event["failed"] + event["ignored"]
            return event["passed"], event["failed"], event["ignored"], selected
    raise SystemExit("the JSON run has no summary:\n" + run.stdout.decode("utf-8", "replace"))


def declared_summary(stdout: bytes):
    """The summary that the document's suite declares, for runs whose counts vary from one run to the next."""
    suite = next(xml.etree.ElementTree.fromstring(stdout).iter("testsuite"))
    failed, ignored = int(suite.get("failures")), int(suite.get("skipped"))
    return int(suite.get("tests")) - failed - ignored, failed, ignored, int(suite.get("tests"))


def junitparser_failures(stdout: bytes, summary, python: str) -> list:
    """What junit_counts.py, run by an interpreter that has junitparser, finds wrong with the counts."""
    passed, failed, ignored, selected = summary
    with tempfile.NamedTemporaryFile(suffix=".xml") as document:
        document.write(stdout)
        document.flush()
        result = subprocess.run([python, os.path.join(os.path.dirname(os.path.abspath(__file__)), "junit_counts.py"),
                                 document.name, "--passed", str(passed), "--failed", str(failed),
                                 "--ignored", str(ignored), "--selected", str(selected)], capture_output=True)
    if result.returncode == 0:
        return []
    return [result.stderr.decode("utf-8", "replace") or f"junit_counts.py ended with status {result.returncode}\n"]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--status", type=int, required=True)
    parser.add_argument("--stdout", help="file holding the expected standard output")
    parser.add_argument("--stderr", help="file holding the expected standard error")
    parser.add_argument("--stdout-pattern", help="instead of --stdout: a regular expression that the output must match")
    parser.add_argument("--stderr-pattern", help="instead of --stderr: a regular expression that it must match")
    parser.add_argument("--any-order", action="store_true",
                        help="compare reports of runs on several threads, whose order varies, in canonical order")
    parser.add_argument("--stdout-to",
                        choices=["pipe", "closed-pipe", "full-device", "terminal", "closed", "nonblocking-slow-pipe"],
                        default="pipe",
                        help="what standard output is: a pipe that is read, one whose reader has left, "
                             "a device that is always full, a pseudo-terminal, nothing (closed), or a "
                             "non-blocking pipe that is read slowly")
    parser.add_argument("--log", metavar="EXPECTED",
                        help="the command's {log} stands for a file in a new folder, whose bytes must be EXPECTED")
    parser.add_argument("--stale-log", action="store_true",
                        help="with --log: {log} holds, before the command runs, a file of an earlier run that is "
                             "longer than the expected log")
    parser.add_argument("--json-lines", action="store_true", help="every line of stdout must parse as JSON")
    parser.add_argument("--xml", action="store_true", help="stdout must be one well-formed XML document")
    parser.add_argument("--xml-schema", action="append", default=[], help="an XML schema that stdout must satisfy")
    parser.add_argument("--junitparser", metavar="PYTHON",
                        help="an interpreter that has junitparser: its counts of the document must equal the "
                             "harness's summary of the same command run with --format json")
    parser.add_argument("--junit-counts-vary", action="store_true",
                        help="with --junitparser: the run's counts vary from one run to the next, so they are held "
                             "to the summary that the document's suite declares")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--path-separator", default="\\",
                        help="what stands between folders in the source paths that the program writes")
    parser.add_argument("--signal", choices=["SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT"], help="a signal to send the running command")
    parser.add_argument("--signal-when", metavar="TEXT",
                        help="with --signal: send it once standard output holds TEXT (else after a second)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    environment = {name: value for name, value in os.environ.items() if not name.startswith("HARNESS_")}
    for assignment in args.env:
        name, _, value = assignment.partition("=")
        environment[name] = value

    with tempfile.TemporaryDirectory() as folder:
        log_path = os.path.join(folder, "run.log")
        if args.stale_log:
            with open(args.log, "rb") as expected, open(log_path, "wb") as stale:
                stale.write(b"stale line of an earlier run\n" * (len(expected.read()) + 1))
        run_line = expanded(command, {"{log}": log_path, "{folder}": folder})
        if args.signal:
            run = run_signalled(run_line, environment, args.signal, args.signal_when)
        else:
            run = run_command(run_line, environment, args.stdout_to)
        log = None
        if args.log:
            with open(log_path, "rb") as file:
                log = masked(file.read())
    failures = []
    if run.returncode != args.status:
        failures.append(f"exit status {run.returncode}, expected {args.status}\n")
    streams = []
    for name, path, pattern, actual in (("stdout", args.stdout, args.stdout_pattern, run.stdout),
                                        ("stderr", args.stderr, args.stderr_pattern, run.stderr)):
        if pattern:
            if not re.search(pattern.encode(), masked(actual), re.DOTALL):
                failures.append(f"{name} does not match {pattern!r}\n")
        else:
            streams.append((name, path, actual))
    for name, path, actual in streams:
        expected = b""
        if path:
            with open(path, "rb") as file:
                expected = with_separator(file.read(), args.path_separator)
        actual = masked(actual)
        if args.any_order:
            expected, actual = in_canonical_order(expected), in_canonical_order(actual)
        if actual != expected:
            failures.append(differences(name, expected, actual))
    failures.extend(parse_failures(run.stdout, args))
    if args.junitparser and not failures:
        summary = declared_summary(run.stdout) if args.junit_counts_vary else summary_of(command, environment, args)
        failures.extend(junitparser_failures(run.stdout, summary, args.junitparser))
    if args.log:
        with open(args.log, "rb") as file:
            expected_log = with_separator(file.read(), args.path_separator)
        if log != expected_log:
            failures.append(differences("log file", expected_log, log))
    if failures:
        sys.stderr.write("".join(failures))
        sys.stderr.write("\n--- raw stdout ---\n" + run.stdout.decode("utf-8", "backslashreplace"))
        sys.stderr.write("\n--- raw stderr ---\n" + run.stderr.decode("utf-8", "backslashreplace"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
