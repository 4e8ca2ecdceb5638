/*
 * Turns a variable's text into a pair of limits, or into a stop that carries the message to show.
 * An absent variable skips the checks; a present one must have a comma, then two numbers, then the
 * right order, and the first check to fail decides the message.
 */
#include "cli/time_thresholds.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "cli/decimal.hpp"

namespace harness {

std::variant<TimeThreshold, EnvironmentStop> read_time_threshold(const VariableLookup& variable, std::string_view name,
                                                                 TimeThreshold fallback) {
    const std::optional<std::string> value = variable(name);
    if (!value) return fallback;
    // Splits at the first comma, so "10,20,30" is read as "10" and "20,30".
    const std::size_t comma = value->find(',');
    if (comma == std::string::npos) {
        return EnvironmentStop{"Duration variable " + std::string(name) +
                               " expected to have 2 numbers separated by comma, but got " + *value};
    }
    std::uint64_t parts[2] = {};
    const std::string_view texts[2] = {std::string_view(*value).substr(0, comma),
                                       std::string_view(*value).substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
        const auto number = parse_unsigned(texts[i], std::numeric_limits<std::uint64_t>::max());
        if (std::holds_alternative<NumberError>(number)) {
            return EnvironmentStop{"Duration value in variable " + std::string(name) +
                                   " is expected to be a number, but got " + std::string(texts[i])};
        }
        parts[i] = std::get<std::uint64_t>(number);
    }
    // Equal limits pass: "500,500" is accepted, "600,500" stops.
    if (parts[0] > parts[1])
        return EnvironmentStop{"Test execution warn time should be less or equal to the critical time"};
    return TimeThreshold{parts[0], parts[1]};
}

}  // namespace harness
