"""harness_embed_sources: a library of test sources whose failed condition checks quote their conditions."""

load("@rules_cc//cc:defs.bzl", "cc_library")
load("//bazel:project_copts.bzl", "package_relative", "repository_root")

def harness_embed_sources(name, srcs, deps = [], copts = [], **kwargs):
    """A cc_library of srcs with the text of each .cpp among them built in.

    Each file is recorded under its path from its repository's root, and the
    compiler is told to name it so, also when the repository is an external one
    of another workspace. The library is always linked whole, so that the tests
    that its objects register, and their embedded texts, are never dropped.
    """
    embedded = []
    for source in srcs:
        if not source.endswith(".cpp"):
            continue
        recorded = package_relative(source)
        generated = "harness_embedded/%s.cpp" % recorded.replace("/", "_").replace(".", "_").replace("-", "_")
        native.genrule(
            name = "%s_embed_%d" % (name, len(embedded)),
            srcs = [source],
            outs = [generated],
            tools = [Label("//crates/harness:embed_source.awk")],
            cmd = "od -An -v -tx1 $< | awk -v path='%s' -f $(location %s) > $@" % (
                recorded,
                Label("//crates/harness:embed_source.awk"),
            ),
        )
        embedded.append(generated)
    prefix_map = ["-fmacro-prefix-map=%s=" % repository_root()] if repository_root() else []
    cc_library(
        name = name,
        srcs = srcs + embedded,
        deps = deps + [Label("//crates/harness")],
        copts = copts + prefix_map,
        alwayslink = True,
        **kwargs
    )
