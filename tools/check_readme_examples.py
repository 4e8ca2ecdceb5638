#!/usr/bin/env python3
"""Checks that each example of a Markdown file that a line `<!-- example: PATH -->` marks is, in the
fenced block right after it, the file PATH (relative to the repository root) byte for byte, so that the
examples are the code that the build compiles and runs.

Usage: check_readme_examples.py [ROOT [MARKDOWN...]]; by default ROOT is the repository and MARKDOWN
every Markdown file of it that git tracks or would track (not those it ignores, as in a build folder)
and that marks an example."""

import difflib
import os
import re
import subprocess
import sys

MARKER = re.compile(r"^<!-- example: (\S+) -->$")
FENCE = re.compile(r"^(```+)")


class Unlisted(Exception):
    pass


def examples(lines):
    """(line number of the marker, path, the block's text or None where no block follows)."""
    for at, line in enumerate(lines):
        marker = MARKER.match(line)
        if not marker:
            continue
        fence = FENCE.match(lines[at + 1]) if at + 1 < len(lines) else None
        if not fence:
            yield at + 1, marker.group(1), None
            continue
        end = next((i for i in range(at + 2, len(lines)) if lines[i] == fence.group(1)), None)
        yield at + 1, marker.group(1), None if end is None else "".join(l + "\n" for l in lines[at + 2:end])


def read_lines(root, markdown):
    with open(os.path.join(root, markdown), encoding="utf-8") as file:
        return file.read().split("\n")


def marked_markdown(root):
    """The Markdown files under ROOT that git tracks or would track and that mark an example, in path order."""
    command = ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard", "--", "*.md"]
    try:
        listed = subprocess.run(command, capture_output=True, text=True, check=False)
    except OSError as error:
        raise Unlisted(f"git cannot be run ({error.strerror}) to list the Markdown files of {root}") from error
    if listed.returncode != 0:
        raise Unlisted(f"git cannot list the Markdown files of {root} ({listed.stderr.strip()}); name them")
    paths = sorted({path for path in listed.stdout.split("\0") if os.path.isfile(os.path.join(root, path))})
    return [path for path in paths if any(MARKER.match(line) for line in read_lines(root, path))]


def faults(root, markdown):
    found = 0
    for line, path, block in examples(read_lines(root, markdown)):
        found += 1
        where = f"{markdown}:{line}"
        if block is None:
            yield f"{where}: the example of {path} is not followed by a closed fenced block"
            continue
        try:
            with open(os.path.join(root, path), encoding="utf-8", newline="") as file:
                text = file.read()
        except OSError as error:
            yield f"{where}: the example names {path}, which cannot be read ({error.strerror})"
            continue
        if block != text:
            diff = difflib.unified_diff(text.splitlines(True), block.splitlines(True), path, where)
            yield f"{where}: the example differs from {path}:\n" + "".join(diff).rstrip("\n")
    if found == 0:
        yield f"{markdown}: no example is marked"


def main(arguments):
    root = arguments[0] if arguments else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        documents = arguments[1:] or marked_markdown(root)
    except Unlisted as error:
        print(f"check_readme_examples: {error}", file=sys.stderr)
        return 1
    if not documents:
        print(f"check_readme_examples: no Markdown file of {root} marks an example", file=sys.stderr)
        return 1
    reported = [fault for markdown in documents for fault in faults(root, markdown)]
    for fault in reported:
        print(f"check_readme_examples: {fault}", file=sys.stderr)
    if reported:
        return 1
    print(f"check_readme_examples: the examples of {', '.join(documents)} are the files they name")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
