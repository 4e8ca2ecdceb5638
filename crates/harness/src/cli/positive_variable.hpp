#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "cli/command_line.hpp"

namespace harness {

// The whole number above 0 that the variable holds, at most `maximum`; absent
// when it is unset, and a stop when it holds anything else.
[[nodiscard]] std::variant<std::optional<std::uint64_t>, EnvironmentStop> read_positive_variable(
    const VariableLookup& lookup, std::string_view name, std::uint64_t maximum);

}  // namespace harness
