# Writes a C++ file that registers the bytes of INPUT under RECORDED_PATH.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# One line of bytes per line of the source, for a reader of the generated file.
string(REPLACE "'\\x0a'," "'\\x0a',\n    " bytes "${bytes}")
# The path as a C++ string literal spells it.
string(REPLACE "\\" "\\\\" literal_path "${RECORDED_PATH}")
string(REPLACE "\"" "\\\"" literal_path "${literal_path}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${RECORDED_PATH}; do not edit.
#include \"harness/embedded_source.hpp\"

namespace {

constexpr char text[] = {
    ${bytes}'\\0'};

const harness::EmbeddedSource registration{\"${literal_path}\", {text, ${byte_count}}};

}  // namespace
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
