#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// The text between the parentheses that follow the name starting at the
// 1-based line and byte column of `source`, spelled as the preprocessor would
// stringize it: comments and runs of white space become one space, and the
// ends are trimmed. Absent when no name and parenthesized list stand there.
[[nodiscard]] std::optional<std::string> call_arguments_at(std::string_view source, std::size_t line,
                                                           std::size_t column);

// The expressions of a function call's arguments, given as their text (as
// call_arguments_at or the preprocessor spells it): split at the commas
// outside parentheses, brackets, braces and literals, each trimmed. A comma
// between template arguments splits too, for nothing tells it apart from one
// between two comparisons. Absent where a parenthesis closes that none
// opened, or a literal or a comment does not end.
[[nodiscard]] std::optional<std::vector<std::string>> call_expressions(std::string_view arguments);

}  // namespace harness
