/*
 * Parses unsigned decimal text from left to right and returns either the value or the reason for
 * the first failure.
 */
#include "cli/decimal.hpp"

namespace harness {

std::variant<std::uint64_t, NumberError> parse_unsigned(std::string_view text, std::uint64_t maximum) {
    if (text.empty()) return NumberError{"cannot parse integer from empty string"};
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return NumberError{"invalid digit found in string"};
    // Read from the left, the first problem met is the one reported.
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return NumberError{"invalid digit found in string"};
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // With a maximum of 255 and a value of 25, digit 5 passes because 250 / 10 is 25, but
        // digit 6 fails because 249 / 10 is 24.
        if (value > (maximum - digit) / 10) return NumberError{"number too large to fit in target type"};
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace harness
