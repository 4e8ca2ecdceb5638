"""Compiler options of the harness's own targets, and its paths as the compiler is given them.

Loaded by relative labels only, so that the same files serve this folder as a package of the
project's workspace and as the root of a repository that another workspace takes.
"""

# C++20, and the warning set of the CMake build that GCC and clang both know.
HARNESS_COPTS = [
    "-std=c++20",
    "-Wall",
    "-Wextra",
    "-Wpedantic",
    "-Wshadow",
    "-Wconversion",
    "-Wsign-conversion",
    "-Wold-style-cast",
    "-Wnon-virtual-dtor",
    "-Woverloaded-virtual",
    "-Wcast-align",
    "-Wnull-dereference",
    "-Wdouble-promotion",
    "-Wformat=2",
    "-Wimplicit-fallthrough",
    "-Wmisleading-indentation",
    # Designated initializers leave defaulted members out on purpose.
    "-Wno-missing-field-initializers",
]

def repository_root():
    """Where the calling package's repository lies from the execution root: '' for the main one."""
    repository = native.repository_name()
    return "" if repository == "@" else "external/%s/" % repository[1:]

def package_folder(relative):
    """A folder of the calling package, as the compiler is given it."""
    package = native.package_name()
    return repository_root() + (package + "/" + relative if package else relative)
