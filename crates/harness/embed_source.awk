# Writes a C++ file that registers the bytes of a file under the variable path;
# its input is the file as `od -An -v -tx1` shows it, as embed_source.cmake
# writes it from CMake.
BEGIN {
    printf "// Generated from %s; do not edit.\n", path
    printf "#include \"harness/embedded_source.hpp\"\n\nnamespace {\n\nconstexpr char text[] = {\n    "
}
{
    for (i = 1; i <= NF; ++i) {
        printf "'\\x%s',", $i
        # One line of bytes per line of the source, for a reader of the generated file.
        if ($i == "0a") printf "\n    "
        ++bytes
    }
}
END {
    printf "'\\0'};\n\nconst harness::EmbeddedSource registration{\"%s\", {text, %d}};\n\n}  // namespace\n", path, bytes
}
