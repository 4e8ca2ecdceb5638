#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/staged_output.hpp"

namespace harness {

// U+FFFD, which stands for each ill-formed unit and each character that a
// format cannot hold.
inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

struct Utf8Unit {
    std::size_t length;
    bool valid;
};

namespace utf8_detail {

// What a byte allows as the start of a sequence: its length (0 when it starts
// none), and the range of the second byte, which rules out overlong forms,
// surrogates and values past U+10FFFF (empty when there is no second byte).
struct LeadByte {
    unsigned char length;
    unsigned char second_low;
    unsigned char second_high;
    // Four bytes in all, so that an entry is read in one load.
    unsigned char unused;
};

inline constexpr std::array<LeadByte, 256> lead_bytes = [] {
    std::array<LeadByte, 256> table{};
    const auto lead = [](unsigned length, unsigned second_low, unsigned second_high) {
        return LeadByte{static_cast<unsigned char>(length), static_cast<unsigned char>(second_low),
                        static_cast<unsigned char>(second_high), 0};
    };
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (byte < 0x80) {
            table[byte] = lead(1, 1, 0);
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            table[byte] = lead(2, 0x80, 0xBF);
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            table[byte] = lead(3, byte == 0xE0 ? 0xA0 : 0x80, byte == 0xED ? 0x9F : 0xBF);
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            table[byte] = lead(4, byte == 0xF0 ? 0x90 : 0x80, byte == 0xF4 ? 0x8F : 0xBF);
        } else {
            table[byte] = lead(0, 1, 0);
        }
    }
    return table;
}();

}  // namespace utf8_detail

// Four bytes of text, the first in the lowest bits, zero where the text ends
// (no sequence continues with a zero byte).
using Utf8Quad = std::uint32_t;

[[nodiscard]] constexpr Utf8Quad first_four_bytes(std::string_view text) noexcept {
    Utf8Quad bytes = 0;
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) {
        bytes |= Utf8Quad{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return bytes;
}

// How many of the bytes after the first of `bytes` continue a sequence,
// counted until the first that does not.
[[nodiscard]] constexpr std::size_t continuation_count(Utf8Quad bytes) noexcept {
    // Zero in each byte that continues, after the first.
    const Utf8Quad marks = ((bytes & 0xC0C0C0C0) ^ 0x80808080) >> 8;
    const Utf8Quad stops = (marks | ((marks & 0x7F7F7F7F) + 0x7F7F7F7F)) & 0x808080;
    return static_cast<std::size_t>(std::countr_zero(stops | 0x80000000U)) / 8;
}

// The unit that `bytes` starts with, given their continuation_count. The bytes
// are tested all at once rather than one after another: the text passes ask
// this of every byte above ASCII, where a branch per byte would be mispredicted.
[[nodiscard]] constexpr Utf8Unit utf8_unit(Utf8Quad bytes, std::size_t continuations) noexcept {
    const utf8_detail::LeadByte lead = utf8_detail::lead_bytes[bytes & 0xFF];
    const auto second = static_cast<unsigned char>(bytes >> 8);
    const bool second_fits = (second >= lead.second_low) & (second <= lead.second_high);
    // A lead whose second byte fits has a length of two or more.
    const std::size_t matched = 1 + std::size_t{second_fits} * std::min<std::size_t>(continuations, lead.length - 1U);
    return {matched, matched == lead.length};
}

// The unit that non-empty `text` starts with: a well-formed sequence, or the
// maximal ill-formed prefix that one U+FFFD stands for.
[[nodiscard]] constexpr Utf8Unit next_utf8_unit(std::string_view text) noexcept {
    const Utf8Quad bytes = first_four_bytes(text);
    return utf8_unit(bytes, continuation_count(bytes));
}

[[nodiscard]] bool is_valid_utf8(std::string_view bytes) noexcept;

// Appends `bytes` with each ill-formed unit replaced by U+FFFD.
void append_valid_utf8(std::string& out, std::string_view bytes);
void write_valid_utf8(std::string_view bytes, const TextSink& sink);

// append_valid_utf8 with the scan for clean text chosen, WordScan or
// VectorScan (see clean_scan.hpp), so that every build tests both.
template <typename Scan>
void append_valid_utf8_with(std::string& out, std::string_view bytes);

}  // namespace harness
