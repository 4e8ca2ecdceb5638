#!/usr/bin/env python3
"""Fails when an #include crosses a line that the harness's layering forbids.

The rule is the table in crates/harness/src/README.md, read from there so that
the page and the check cannot drift apart: for each folder of
crates/harness/src/, the folders its files may include. Every file may also
include its own folder and the public headers (include/harness/), and public
headers include nothing but each other. In both libraries, only a `platform`
folder includes headers other than the C++ standard library's.

    tools/check_layering.py [ROOT]

ROOT: the repository to check (default: the one holding this script).
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".cpp", ".hpp")
TOP = "src/"
PUBLIC = "include/harness/"

# The C++20 standard library, with the C library in its C++ form.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution filesystem format forward_list fstream functional
future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
streambuf string string_view strstream syncstream system_error thread tuple type_traits typeindex
typeinfo unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())


class Violation(Exception):
    pass


def read_rule(readme):
    """Maps each folder key ('cli/', 'src/', ...) to the folders it may include."""
    with open(readme, encoding="utf-8") as file:
        lines = file.read().splitlines()
    rows = iter(lines)
    for line in rows:
        cells = [cell.strip().lower() for cell in line.strip().strip("|").split("|")]
        if line.startswith("|") and cells[0] == "folder" and cells[-1] == "may include":
            break
    else:
        raise Violation(f"{readme}: no table headed `| folder | ... | may include |`")
    next(rows, None)  # the delimiter row
    rule = {}
    for line in rows:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        names = re.findall(r"`([^`]+)`", cells[0])
        if not names:
            raise Violation(f"{readme}: a row of the layering table names no folder: {line}")
        allowed = cells[-1]
        if allowed.lower().startswith("every folder"):
            rule[names[0]] = None
        else:
            rule[names[0]] = set(re.findall(r"`([^`]+/)`", allowed))
    known = set(rule)
    for folder, allowed in rule.items():
        unknown = (allowed or set()) - known
        if unknown:
            raise Violation(f"{readme}: `{folder}` may include folders the table does not have: {sorted(unknown)}")
    return rule


def may_include(rule, folder, target):
    if folder == PUBLIC:
        return target == PUBLIC
    allowed = rule[folder]
    return target in (folder, PUBLIC) or allowed is None or target in allowed


def allowed_text(rule, folder):
    if folder == PUBLIC:
        return "only each other"
    return ", ".join(f"`{name}`" for name in sorted(rule[folder])) or "nothing but itself"


def folder_of(path, harness):
    """The rule's key for a harness file: its folder under src/, 'src/' at the top, or the public headers."""
    relative = os.path.relpath(path, harness).replace(os.sep, "/")
    if relative.startswith(PUBLIC):
        return PUBLIC
    parts = relative.split("/")
    if parts[0] != "src":
        return os.path.dirname(relative) + "/"
    return TOP if len(parts) == 2 else parts[1] + "/"


def resolve(including, name, quoted, search):
    """The file an include names, searched as the compiler would; None when it is no file of ours."""
    candidates = ([os.path.dirname(including)] if quoted else []) + search
    for directory in candidates:
        path = os.path.normpath(os.path.join(directory, name))
        if os.path.isfile(path):
            return path
    return None


def source_files(directory):
    for parent, folders, names in os.walk(directory):
        folders.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(parent, name)


def includes(path):
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1) == '"', match.group(2)


def check_library(library, root, rule, problems):
    """Checks one library's includes; `rule` is None for a library without folders to keep apart."""
    search = [os.path.join(library, "src"), os.path.join(library, "include")]
    harness = library if rule is not None else None
    count = 0
    for top in search:
        for path in source_files(top):
            shown = os.path.relpath(path, root)
            in_platform = "platform" in os.path.relpath(path, library).split(os.sep)
            folder = folder_of(path, harness) if harness else None
            if folder is not None and folder not in rule:
                problems.append(f"{shown}: the folder `{folder}` has no row in the layering table")
                continue
            for number, quoted, name in includes(path):
                count += 1
                where = f"{shown}:{number}: `{folder or os.path.relpath(library, root)}`"
                target = resolve(path, name, quoted, search)
                if target is None:
                    if quoted:
                        problems.append(f'{where} includes "{name}", which names no file of the library')
                    elif name not in STANDARD_HEADERS and not in_platform:
                        problems.append(f"{where} includes the system header <{name}>; only platform/ may")
                    continue
                if harness is None:
                    continue
                target_folder = folder_of(target, harness)
                if not may_include(rule, folder, target_folder):
                    problems.append(f"{where} includes `{os.path.relpath(target, library)}` of `{target_folder}`; "
                                    f"`{folder}` may include {allowed_text(rule, folder)}")
    return count


def main():
    if len(sys.argv) > 2 or sys.argv[1:] in (["-h"], ["--help"]):
        sys.exit(__doc__)
    root = os.path.abspath(sys.argv[1] if len(sys.argv) == 2 else os.path.dirname(os.path.dirname(__file__)))
    harness = os.path.join(root, "crates", "harness")
    problems = []
    try:
        rule = read_rule(os.path.join(harness, "src", "README.md"))
    except (OSError, Violation) as error:
        sys.exit(f"check_layering: {error}")
    count = check_library(harness, root, rule, problems)
    count += check_library(os.path.join(root, "crates", "service"), root, None, problems)
    if count == 0:
        problems.append("no #include found: nothing was checked")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        sys.exit(f"check_layering: {len(problems)} includes cross the layering's lines")
    print(f"check_layering: {count} includes, as the layering allows")


if __name__ == "__main__":
    main()
