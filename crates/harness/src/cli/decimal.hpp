#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace harness {

// Why a text is no unsigned number: "cannot parse integer from empty string",
// "invalid digit found in string" or "number too large to fit in target type".
struct NumberError {
    std::string reason;
};

// An unsigned decimal number at most `maximum`, with an optional leading "+".
[[nodiscard]] std::variant<std::uint64_t, NumberError> parse_unsigned(std::string_view text, std::uint64_t maximum);

}  // namespace harness
