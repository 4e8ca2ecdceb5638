"""Compiler options of the project's targets, and paths of a package as the compiler sees them."""

# The warning set of cmake/ProjectWarnings.cmake that GCC and clang both know.
PROJECT_COPTS = [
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

def package_relative(path):
    """path, a file or folder of the calling package, from its repository's root."""
    package = native.package_name()
    return package + "/" + path if package else path

def package_path(relative):
    """The path of a folder of the calling package, as the compiler is given it."""
    return repository_root() + package_relative(relative)
