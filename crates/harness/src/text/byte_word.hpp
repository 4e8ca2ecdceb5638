#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace harness {

// Eight bytes of text tested at once, the first byte in the lowest bits
// whatever the machine's byte order. No carry crosses from one byte into the
// next, so each byte's answer depends on that byte only.
using ByteWord = std::uint64_t;

// The first `count` bytes at `bytes`, the first in the lowest bits.
template <std::size_t count>
[[nodiscard]] inline ByteWord load_word_bytes(const char* bytes) noexcept {
    unsigned char loaded[count];
    std::memcpy(loaded, bytes, count);
    if constexpr (std::endian::native == std::endian::little) {
        ByteWord word = 0;
        std::memcpy(&word, loaded, count);
        return word;
    } else {
        ByteWord word = 0;
        for (std::size_t i = 0; i < count; ++i) word |= ByteWord{loaded[i]} << (8 * i);
        return word;
    }
}

[[nodiscard]] inline ByteWord load_word(const char* bytes) noexcept { return load_word_bytes<8>(bytes); }

// The four bytes at `bytes`, the first in the lowest bits.
[[nodiscard]] inline std::uint32_t load_quad(const char* bytes) noexcept {
    return static_cast<std::uint32_t>(load_word_bytes<4>(bytes));
}

[[nodiscard]] constexpr ByteWord each_byte(unsigned char value) noexcept {
    return ByteWord{0x0101010101010101} * value;
}

inline constexpr ByteWord high_bits = each_byte(0x80);
inline constexpr ByteWord low_bits = each_byte(0x7F);

// Tests of the low seven bits of each byte. The high bit of each byte of the
// result holds the answer for that byte and the other bits are noise, which
// the `& high_bits` that ends a combination of tests clears; so a pass pays
// for that once, not once a test.

// Precondition: 0 < limit < 0x80.
[[nodiscard]] constexpr ByteWord low_seven_at_least(ByteWord word, unsigned char limit) noexcept {
    return (word & low_bits) + each_byte(static_cast<unsigned char>(0x80 - limit));
}

[[nodiscard]] constexpr ByteWord low_seven_differ(ByteWord word, char value) noexcept {
    return ((word ^ each_byte(static_cast<unsigned char>(value))) & low_bits) + low_bits;
}

// One bit per byte, bit i for byte i, from the high bits that a test set.
[[nodiscard]] constexpr std::uint8_t flag_bits(ByteWord flags) noexcept {
    // The product moves the high bit of byte i to bit 56 + i, and nothing else there.
    return static_cast<std::uint8_t>((flags * ByteWord{0x0002040810204081}) >> 56);
}

}  // namespace harness
