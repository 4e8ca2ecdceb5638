/*
 * Reads a variable that must hold a positive integer, keeping three outcomes apart: unset, a
 * number, and a stop whose message quotes the refused value.
 */
#include "cli/positive_variable.hpp"

#include <string>

#include "cli/decimal.hpp"

namespace harness {

std::variant<std::optional<std::uint64_t>, EnvironmentStop> read_positive_variable(const VariableLookup& lookup,
                                                                                   std::string_view name,
                                                                                   std::uint64_t maximum) {
    const std::optional<std::string> value = lookup(name);
    if (!value) return std::nullopt;
    const auto number = parse_unsigned(*value, maximum);
    const auto* parsed = std::get_if<std::uint64_t>(&number);
    // Zero and any text that parse_unsigned rejects, an empty one included, share one message; the
    // parser's own reason is dropped.
    if (parsed == nullptr || *parsed == 0) {
        return EnvironmentStop{std::string(name) + " is `" + *value + "`, should be a positive integer."};
    }
    return *parsed;
}

}  // namespace harness
