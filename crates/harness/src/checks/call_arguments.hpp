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

// The same text split at the commas that separate a macro's arguments: those
// outside nested parentheses and literals.
[[nodiscard]] std::optional<std::vector<std::string>> macro_arguments_at(std::string_view source, std::size_t line,
                                                                         std::size_t column);

}  // namespace harness
