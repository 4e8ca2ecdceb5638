#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harness {

struct Utf8Unit {
    std::size_t length;
    bool valid;
};

// The unit that non-empty `text` starts with: a well-formed sequence, or the
// maximal ill-formed prefix that one U+FFFD stands for.
[[nodiscard]] Utf8Unit next_utf8_unit(std::string_view text) noexcept;

[[nodiscard]] bool is_valid_utf8(std::string_view bytes) noexcept;

// Appends `bytes` with each ill-formed unit replaced by U+FFFD.
void append_valid_utf8(std::string& out, std::string_view bytes);

}  // namespace harness
