#pragma once

#include <string>
#include <string_view>

namespace service {

// Sets bit 0x20 of every byte from 'A' to 'Z'; every other byte, including
// each byte of a multi-byte character, is kept.
[[nodiscard]] std::string ascii_lowercase(std::string_view text);

// Drops the characters with the Unicode White_Space property from both ends.
// Bytes that do not decode as UTF-8 are never white space.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;

}  // namespace service
