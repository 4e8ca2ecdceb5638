#!/usr/bin/env python3
"""Runs clang-tidy on every C++ source file of the repository.

Each file is analysed with the compile command of the first build that
compiles it, so that the Windows-only and the fuzzing-only files are analysed
with their own flags too. A file that no build compiles is analysed with the
compile_flags.txt of its folder or one above it (as in the Bazel workspace of
tests/consumer/bazel), and fails the check where none stands, as it would
otherwise never be analysed.

    tools/check_tidy.py BUILD_DIR...

BUILD_DIR: configured build trees (with compile_commands.json), in order of
preference; a cross-compiling tree for Windows is recognised by its compiler.
"""

import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLANG_TIDY = os.environ.get("CLANG_TIDY", "clang-tidy-16")
# GCC's own warning options mean nothing to clang.
COMMON_ARGS = ["--extra-arg=-Wno-unknown-warning-option"]


def mingw_args(compiler):
    """Arguments that let clang read MinGW-w64's headers as GCC does."""
    output = subprocess.run([compiler, "-xc++", "-E", "-v", "-"], input="", capture_output=True, text=True).stderr
    lines = output.splitlines()
    start = lines.index("#include <...> search starts here:") + 1
    end = lines.index("End of search list.")
    directories = [line.strip() for line in lines[start:end]]
    args = ["--extra-arg=--target=x86_64-w64-mingw32", "--extra-arg=-nostdinc++"]
    args += ["--extra-arg=-isystem" + os.path.normpath(d) for d in directories if "/c++" in d]
    return args


def commands_by_file(build_dirs):
    """Maps each compiled repository file to (build dir, extra arguments)."""
    chosen = {}
    for build_dir in build_dirs:
        database = os.path.join(build_dir, "compile_commands.json")
        if not os.path.exists(database):
            sys.exit(f"check_tidy: {database} is missing; configure {build_dir} first")
        with open(database, encoding="utf-8") as file:
            entries = json.load(file)
        for entry in entries:
            path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), ROOT)
            if path in chosen or path.startswith(".."):
                continue
            compiler = entry["arguments"][0] if "arguments" in entry else entry["command"].split()[0]
            extra = mingw_args(compiler) if "mingw32" in os.path.basename(compiler) else []
            chosen[path] = (build_dir, extra)
    return chosen


def flags_file(source):
    """The compile_flags.txt that clang's tools find for source, within the repository, or None."""
    folder = os.path.dirname(source)
    while folder:
        if os.path.exists(os.path.join(ROOT, folder, "compile_flags.txt")):
            return os.path.join(folder, "compile_flags.txt")
        folder = os.path.dirname(folder)
    return None


def main():
    build_dirs = [os.path.abspath(d) for d in sys.argv[1:]]
    if not build_dirs:
        sys.exit(__doc__)
    if shutil.which(CLANG_TIDY) is None:
        sys.exit(f"check_tidy: {CLANG_TIDY} is not installed")
    sources = subprocess.run(["git", "ls-files", "*.cpp"], cwd=ROOT, capture_output=True, text=True,
                             check=True).stdout.split()
    chosen = commands_by_file(build_dirs)
    unanalysed = [source for source in sources if source not in chosen and flags_file(source) is None]
    if unanalysed:
        sys.exit("check_tidy: no build compiles " + ", ".join(unanalysed))

    def analyse(source):
        # Without -p, clang-tidy reads the compile_flags.txt beside the file or above it.
        build_dir, extra = chosen[source] if source in chosen else (None, [])
        database = ["-p", build_dir] if build_dir else []
        result = subprocess.run([CLANG_TIDY, "--quiet", *database, *COMMON_ARGS, *extra, source], cwd=ROOT,
                                capture_output=True, text=True)
        return source, result

    failed = 0
    with ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for source, result in pool.map(analyse, sources):
            if result.returncode != 0:
                failed += 1
                # clang-tidy counts suppressed warnings on stderr; the findings are on
                # stdout, unless clang-tidy itself failed.
                print(result.stdout or result.stderr, end="")
                print(f"check_tidy: {source}: findings", file=sys.stderr)
    print(f"check_tidy: {len(sources) - failed} of {len(sources)} files clean")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
