#!/usr/bin/env python3
"""Plants includes that cross the harness's layering in a copy of the tree, one at a time, and
expects tools/check_layering.py to fail on each, naming the place; the copy as it is must pass."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
CHECK = os.path.join(TOOLS, "check_layering.py")
COPIED = ["crates/harness/src", "crates/harness/include", "crates/service/src", "crates/service/include"]

# (what, file to plant in, line to add, text the report must hold)
CROSSINGS = [
    ("a text pass that reaches a report", "crates/harness/src/text/utf8.cpp", '#include "reports/report_stream.hpp"',
     "crates/harness/src/text/utf8.cpp:1: `text/` includes `src/reports/report_stream.hpp` of `reports/`"),
    ("the runner that reaches a report writer", "crates/harness/src/execution/runner.cpp",
     '#include "reports/report_writer.hpp"', "`execution/` may include `cli/`, `platform/`"),
    ("the command line that reaches the runner", "crates/harness/src/cli/command_line.cpp",
     '#include "execution/runner.hpp"', "`cli/` may include `platform/`, `text/`"),
    ("a path relative to the including file", "crates/harness/src/text/xml_text.cpp",
     '#include "../reports/junit_report.hpp"', "`text/` includes `src/reports/junit_report.hpp`"),
    ("a public header that reaches inside", "crates/harness/include/harness/checks.hpp",
     '#include "execution/check_failure.hpp"', "`include/harness/` may include only each other"),
    ("a system header outside the platform layer", "crates/harness/src/cli/environment.cpp", "#include <unistd.h>",
     "crates/harness/src/cli/environment.cpp:1: `cli/` includes the system header <unistd.h>"),
    ("a system header in the service library", "crates/service/src/text.cpp", "#include <windows.h>",
     "crates/service/src/text.cpp:1: `crates/service` includes the system header <windows.h>"),
    ("an include that names no file", "crates/harness/src/reports/log_file.cpp", '#include "reports/no_such.hpp"',
     'includes "reports/no_such.hpp", which names no file'),
    ("a folder that the table does not have", "crates/harness/src/extra/piece.cpp", "#include <string>",
     "crates/harness/src/extra/piece.cpp: the folder `extra/` has no row"),
]


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckLayering(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for path in COPIED:
            source, target = os.path.join(ROOT, path), os.path.join(self.root, path)
            if os.path.isdir(source):
                shutil.copytree(source, target)
            else:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copy(source, target)

    def plant(self, path, line):
        target = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        text = read(target) if os.path.exists(target) else ""
        with open(target, "w", encoding="utf-8") as file:
            file.write(line + "\n" + text)

    def test_the_tree_as_it_is_passes(self):
        result = run_check(self.root)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("as the layering allows", result.stdout)

    def test_each_planted_crossing_fails_and_is_named(self):
        for what, path, line, expected in CROSSINGS:
            with self.subTest(what):
                self.setUp()
                self.plant(path, line)
                result = run_check(self.root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stderr)
                self.assertIn("check_layering: 1 includes cross", result.stderr)

    def test_the_platform_layer_may_include_the_system(self):
        self.plant("crates/harness/src/platform/platform_linux.cpp", "#include <sys/wait.h>")
        result = run_check(self.root)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_table_row_that_allows_more_lets_the_include_through(self):
        self.plant("crates/harness/src/text/utf8.cpp", '#include "platform/platform.hpp"')
        self.assertEqual(run_check(self.root).returncode, 1)
        readme = os.path.join(self.root, "crates/harness/src/README.md")
        text = read(readme)
        row_end = "| nothing |"
        start = text.index("| `text/` |")
        end = text.index(row_end, start)
        with open(readme, "w", encoding="utf-8") as file:
            file.write(text[:end] + "| `platform/` |" + text[end + len(row_end):])
        result = run_check(self.root)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_readme_without_the_table_fails(self):
        with open(os.path.join(self.root, "crates/harness/src/README.md"), "w", encoding="utf-8") as file:
            file.write("# The harness\n")
        result = run_check(self.root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no table headed", result.stderr)


if __name__ == "__main__":
    unittest.main()
