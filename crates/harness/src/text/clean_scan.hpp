#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/byte_word.hpp"

namespace harness {

// The ASCII bytes that a text pass changes: those below `below` (none when it
// is 0) and the `others`.
struct SpecialAscii {
    unsigned char below;
    std::string_view others;
};

// The high bit of each byte of `word` that `Pass::special_ascii` names (see
// byte_word.hpp; what it says of bytes above ASCII is noise).
template <typename Pass>
[[nodiscard]] ByteWord special_ascii_bytes(ByteWord word) noexcept {
    constexpr SpecialAscii special = Pass::special_ascii;
    ByteWord kept = ~ByteWord{0};
    if constexpr (special.below != 0) kept &= low_seven_at_least(word, special.below);
    for (const char other : special.others) kept &= low_seven_differ(word, other);
    return ~kept & high_bits;
}

// Scans that tell how many of the `width` bytes at a place are clean, before
// the first that a pass changes (a special ASCII byte, or any above ASCII),
// so that long runs of clean text are copied as they are. Each may read
// `width` bytes.

// Eight bytes at a time in plain integers, for any processor.
struct WordScan {
    static constexpr std::size_t width = 16;

    template <typename Pass>
    [[nodiscard]] static std::size_t clean_prefix(const char* at) noexcept {
        const auto changed = [](ByteWord word) { return (special_ascii_bytes<Pass>(word) | word) & high_bits; };
        const ByteWord first = changed(load_word(at));
        const ByteWord second = changed(load_word(at + 8));
        if ((first | second) == 0) return width;
        return first != 0 ? first_flagged(first) : 8 + first_flagged(second);
    }

private:
    static std::size_t first_flagged(ByteWord flags) noexcept {
        return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
};

// Sixteen bytes at a time in the compiler's vectors, which it turns into the
// processor's vector compares where it has them.
struct VectorScan {
    static constexpr std::size_t width = 16;
    using Bytes [[gnu::vector_size(width)]] = signed char;

    template <typename Pass>
    [[nodiscard]] static std::size_t clean_prefix(const char* at) noexcept {
        constexpr SpecialAscii special = Pass::special_ascii;
        Bytes bytes;
        std::memcpy(&bytes, at, width);
        // All ones in each byte changed; a signed compare below a limit also
        // takes every byte above ASCII, which is negative.
        Bytes changed = bytes < static_cast<signed char>(special.below);
        for (const char other : special.others) changed |= bytes == static_cast<signed char>(other);
        std::uint64_t halves[2];
        std::memcpy(halves, &changed, width);
        if ((halves[0] | halves[1]) == 0) return width;
        return halves[0] != 0 ? first_flagged(halves[0]) : 8 + first_flagged(halves[1]);
    }

private:
    // The first byte in memory of a half, whatever the machine's byte order.
    static std::size_t first_flagged(std::uint64_t half) noexcept {
        const int zeros = std::endian::native == std::endian::little ? std::countr_zero(half) : std::countl_zero(half);
        return static_cast<std::size_t>(zeros) / 8;
    }
};

// Where the compiler's vectors become vector instructions; elsewhere they
// would be emulated a byte at a time.
#if defined(__SSE2__) || defined(__ARM_NEON)
using NativeScan = VectorScan;
#else
using NativeScan = WordScan;
#endif

}  // namespace harness
