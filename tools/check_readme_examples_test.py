#!/usr/bin/env python3
"""Runs tools/check_readme_examples.py on small git trees: the examples that match pass, and each way
of going wrong fails with its place, in whichever Markdown file of the tree it stands."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_readme_examples.py")
CODE = "int main() { return 0; }\n"
EXAMPLE = f"<!-- example: m.cpp -->\n```cpp\n{CODE}```\n"
CHANGED = "<!-- example: m.cpp -->\n```cpp\nint main() {}\n```\n"


def write(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8", newline="") as file:
            file.write(text)


def check(files, *documents, git=True):
    """Runs the check on a tree of FILES, a git work tree unless GIT is false, naming DOCUMENTS if any."""
    with tempfile.TemporaryDirectory() as root:
        if git:
            subprocess.run(["git", "init", "-q", root], check=True)
        write(root, files)
        return subprocess.run([sys.executable, CHECK, root, *documents], capture_output=True, text=True)


class CheckReadmeExamples(unittest.TestCase):
    def test_an_example_that_is_its_file_passes(self):
        result = check({"README.md": f"Intro\n<!-- example: a/main.cpp -->\n```cpp\n{CODE}```\n\nMore\n",
                        "a/main.cpp": CODE})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("the examples of README.md are the files they name", result.stdout)

    def test_each_fault_fails_with_its_place(self):
        # (what, README, files, text the report must hold)
        cases = [
            ("a changed line", CHANGED, {"m.cpp": CODE},
             "README.md:1: the example differs from m.cpp:\n--- m.cpp\n+++ README.md:1"),
            ("a line more in the file", "x\n" + EXAMPLE, {"m.cpp": CODE + "\n"},
             "README.md:2: the example differs from m.cpp"),
            ("a file that is missing", f"<!-- example: gone.cpp -->\n```cpp\n{CODE}```\n", {},
             "README.md:1: the example names gone.cpp, which cannot be read"),
            ("a marker without a block", "<!-- example: m.cpp -->\ntext\n", {"m.cpp": CODE},
             "README.md:1: the example of m.cpp is not followed by a closed fenced block"),
            ("a block that is not closed", f"<!-- example: m.cpp -->\n```cpp\n{CODE}", {"m.cpp": CODE},
             "not followed by a closed fenced block"),
        ]
        for what, readme, files, report in cases:
            with self.subTest(what):
                result = check({"README.md": readme, **files})
                self.assertEqual(result.returncode, 1)
                self.assertIn(report, result.stderr)

    def test_every_marked_page_of_the_tree_is_checked(self):
        pages = {"README.md": EXAMPLE, "guide/README.md": "The guide.\n", "guide/docs/page.md": "Text\n\n" + EXAMPLE,
                 "m.cpp": CODE}
        result = check(pages)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("the examples of README.md, guide/docs/page.md are the files", result.stdout)

        result = check({**pages, "guide/docs/page.md": "Text\n\n" + CHANGED})
        self.assertEqual(result.returncode, 1)
        self.assertIn("guide/docs/page.md:3: the example differs from m.cpp", result.stderr)
        self.assertNotIn("README.md:", result.stderr)

    def test_a_page_that_git_ignores_is_not_read(self):
        result = check({".gitignore": "build/\n", "README.md": EXAMPLE, "build/copy/README.md": CHANGED,
                        "m.cpp": CODE})
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_tree_that_marks_no_example_fails(self):
        result = check({"README.md": f"```cpp\n{CODE}```\n", "docs/page.md": "Text\n"})
        self.assertEqual(result.returncode, 1)
        self.assertIn("no Markdown file of", result.stderr)
        self.assertIn("marks an example", result.stderr)

    def test_named_pages_are_checked_and_each_must_mark_an_example(self):
        files = {"README.md": CHANGED, "a.md": EXAMPLE, "b.md": "Text\n", "m.cpp": CODE}
        self.assertEqual(check(files, "a.md").returncode, 0)
        result = check(files, "a.md", "b.md")
        self.assertEqual(result.returncode, 1)
        self.assertIn("b.md: no example is marked", result.stderr)

    def test_a_tree_that_git_cannot_list_fails_unless_its_pages_are_named(self):
        files = {"README.md": EXAMPLE, "m.cpp": CODE}
        result = check(files, git=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("git cannot list the Markdown files of", result.stderr)
        self.assertEqual(check(files, "README.md", git=False).returncode, 0)


if __name__ == "__main__":
    unittest.main()
