#!/usr/bin/env python3
"""Runs tools/check_readme_examples.py on small trees: the examples that match pass, and each way
of going wrong fails with its place."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_readme_examples.py")
CODE = "int main() { return 0; }\n"


def check(readme, files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {"README.md": readme, **files}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8", newline="") as file:
                file.write(text)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckReadmeExamples(unittest.TestCase):
    def test_an_example_that_is_its_file_passes(self):
        result = check(f"Intro\n<!-- example: a/main.cpp -->\n```cpp\n{CODE}```\n\nMore\n", {"a/main.cpp": CODE})
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_fault_fails_with_its_place(self):
        # (what, README, files, text the report must hold)
        cases = [
            ("a changed line", f"<!-- example: m.cpp -->\n```cpp\nint main() {{}}\n```\n", {"m.cpp": CODE},
             "README.md:1: the example differs from m.cpp:\n--- m.cpp\n+++ README.md:1"),
            ("a line more in the file", f"x\n<!-- example: m.cpp -->\n```cpp\n{CODE}```\n", {"m.cpp": CODE + "\n"},
             "README.md:2: the example differs from m.cpp"),
            ("a file that is missing", f"<!-- example: gone.cpp -->\n```cpp\n{CODE}```\n", {},
             "README.md:1: the example names gone.cpp, which cannot be read"),
            ("a marker without a block", "<!-- example: m.cpp -->\ntext\n", {"m.cpp": CODE},
             "README.md:1: the example of m.cpp is not followed by a closed fenced block"),
            ("a block that is not closed", f"<!-- example: m.cpp -->\n```cpp\n{CODE}", {"m.cpp": CODE},
             "not followed by a closed fenced block"),
            ("no marker at all", f"```cpp\n{CODE}```\n", {}, "README.md: no example is marked"),
        ]
        for what, readme, files, report in cases:
            with self.subTest(what):
                result = check(readme, files)
                self.assertEqual(result.returncode, 1)
                self.assertIn(report, result.stderr)


if __name__ == "__main__":
    unittest.main()
