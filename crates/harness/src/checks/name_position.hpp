#pragma once

#include <cstddef>
#include <optional>

#include "harness/test_descriptor.hpp"

namespace harness {

// Where a test's name stands in its file: 1-based line and columns, the end
// just past the name's last character.
struct NamePosition {
    std::size_t line;
    std::size_t start_column;
    std::size_t end_column;
};

// Found in the text of the test's file that the build embedded: on the
// test's line when it has one, or on a line above it that the statement
// there spans (clang gives a macro the line where its arguments end), else
// on the first line where the name stands as a whole word. For a name of
// several parts joined by "::" (namespaces, a row's label), the last part
// that stands where the whole does not, each without the types that follow
// it between <...>. None where the file is not embedded or the name is not
// in it.
[[nodiscard]] std::optional<NamePosition> find_name_position(const TestDescriptor& test);

}  // namespace harness
