"""harness_embed_sources: a library of test sources whose failed condition checks quote their conditions."""

load("@rules_cc//cc:defs.bzl", "cc_library")
load(":harness_copts.bzl", "repository_root")

# The files among srcs that may hold checks: C++ sources and headers.
_CXX_EXTENSIONS = ["cc", "cpp", "cxx", "c++", "C", "h", "hh", "hpp", "hxx", "inc", "inl", "H"]

_IDENTIFIER_CHARACTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"

def _identifier(path):
    """path as a C identifier, as CMake's string(MAKE_C_IDENTIFIER) writes it."""
    name = "".join([c if c in _IDENTIFIER_CHARACTERS else "_" for c in path.elems()])
    return "_" + name if name[0].isdigit() else name

def _recorded_path(ctx, source):
    """source's path from its repository's root: the name the library's copts make the compiler give it."""
    where = source.path
    if source.root.path:
        if source.root.path != ctx.bin_dir.path:
            fail(("harness_embed_sources(%s): %s is built in %s, not in the library's configuration (%s); " +
                  "generate it in the library's own configuration") %
                 (ctx.attr.library, source.path, source.root.path, ctx.bin_dir.path))
        where = where[len(source.root.path) + 1:]
    repository = source.owner.workspace_root
    if repository not in ctx.attr.repositories:
        fail(("harness_embed_sources(%s): %s is of the repository @%s, which no label of srcs names, so the " +
              "compiler would not name it from that repository's root; list it in srcs by its label in @%s") %
             (ctx.attr.library, source.owner, source.owner.workspace_name, source.owner.workspace_name))
    if not repository:
        return where
    if not where.startswith(repository + "/"):
        fail("harness_embed_sources(%s): the compiler is given %s, which lies outside its repository's %s" %
             (ctx.attr.library, source.path, repository))
    return where[len(repository) + 1:]

def _embedded_sources_impl(ctx):
    outputs = []
    for target in ctx.attr.srcs:
        for source in target.files.to_list():
            if source.extension not in _CXX_EXTENSIONS:
                continue
            recorded = _recorded_path(ctx, source)
            output = ctx.actions.declare_file("harness_embedded/%s/%s.cpp" % (ctx.attr.library, _identifier(recorded)))
            ctx.actions.run_shell(
                inputs = [source, ctx.file._writer],
                outputs = [output],
                command = 'od -An -v -tx1 "$1" | awk -v path="$2" -f "$3" > "$4"',
                arguments = [source.path, recorded, ctx.file._writer.path, output.path],
                mnemonic = "HarnessEmbedSource",
                progress_message = "Embedding %s" % recorded,
            )
            outputs.append(output)
    # The generated files include the harness's header, so the library takes the harness through them.
    return [DefaultInfo(files = depset(outputs)), ctx.attr._harness[CcInfo]]

_embedded_sources = rule(
    implementation = _embedded_sources_impl,
    attrs = {
        "srcs": attr.label_list(allow_files = True),
        "library": attr.string(mandatory = True),
        # The folders, from the execution root, of the repositories whose prefix the compiler drops.
        "repositories": attr.string_list(mandatory = True),
        "_writer": attr.label(default = ":embed_source.awk", allow_single_file = True),
        "_harness": attr.label(default = ":harness", providers = [CcInfo]),
    },
)

def _repositories(srcs):
    """The folders, from the execution root, of the repositories that srcs name, and the caller's own."""
    found = {repository_root().rstrip("/"): True}
    for source in srcs:
        if type(source) == "Label":
            found[source.workspace_root] = True
        elif source.startswith("@"):
            end = source.find("//")
            name = source[1:end] if end >= 0 else source[1:]
            found["external/" + name if name else ""] = True
    return sorted(found.keys())

def _prefix_maps(repositories):
    """Options that make the compiler name each file by its path from its repository's root.

    The general maps come first: GCC takes the last map that matches, clang the longest.
    """
    maps = ["-fmacro-prefix-map=./=", "-fmacro-prefix-map=$(BINDIR)/="]
    for repository in repositories:
        if repository:
            maps += ["-fmacro-prefix-map=%s/=" % repository, "-fmacro-prefix-map=$(BINDIR)/%s/=" % repository]
    return maps

def harness_embed_sources(name, srcs, deps = [], copts = [], **kwargs):
    """A cc_library of srcs, with the text of each C++ file among them built in.

    srcs may hold files of the package, labels of other packages' files and of generated ones. Each
    file is recorded under its path from its repository's root, and the compiler is told to name it
    so. The library is built as C++20 unless copts name a standard of their own, and is always
    linked whole, so that the tests that its objects register, and their embedded texts, are never
    dropped.
    """
    if type(srcs) != "list":
        fail(("harness_embed_sources(%s): srcs must be a list, not a select(), since the compiler is told " +
              "the repositories that its labels name; select() among libraries instead") % name)
    repositories = _repositories(srcs)
    embedded = name + "_embedded"
    _embedded_sources(
        name = embedded,
        srcs = srcs,
        library = name,
        repositories = repositories,
        testonly = kwargs.get("testonly", False),
        visibility = ["//visibility:private"],
    )
    cc_library(
        name = name,
        srcs = srcs + [":" + embedded],
        deps = deps + [":" + embedded],
        # C++20 unless copts name a standard: the last -std given wins.
        copts = ["-std=c++20"] + copts + _prefix_maps(repositories),
        alwayslink = True,
        **kwargs
    )
