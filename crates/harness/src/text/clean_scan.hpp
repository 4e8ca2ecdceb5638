#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "text/byte_word.hpp"

namespace harness {

// The ASCII bytes that a text pass changes: those below `below` (none when it
// is 0) and the `others`.
struct SpecialAscii {
    unsigned char below;
    std::string_view others;
};

// Calls `act(other)` for each of `Pass::special_ascii.others`, unrolled
// (a loop over them may be kept as one, reading them from memory).
template <typename Pass, typename Act>
inline void for_each_other(Act act) {
    [&act]<std::size_t... index>(std::index_sequence<index...>) {
        (act(Pass::special_ascii.others[index]), ...);
    }(std::make_index_sequence<Pass::special_ascii.others.size()>{});
}

// The high bit of each byte of `word` that `Pass::special_ascii` names (see
// byte_word.hpp; what it says of bytes above ASCII is noise).
template <typename Pass>
[[nodiscard]] ByteWord special_ascii_bytes(ByteWord word) noexcept {
    constexpr unsigned char below = Pass::special_ascii.below;
    ByteWord kept = ~ByteWord{0};
    if constexpr (below != 0) kept &= low_seven_at_least(word, below);
    for_each_other<Pass>([&](char other) { kept &= low_seven_differ(word, other); });
    return ~kept & high_bits;
}

// Scans that copy the `width` bytes at a place and tell how many of them are
// clean, before the first that a pass changes (a special ASCII byte, or any
// above ASCII), so that long runs of clean text are copied as they are
// found.

// Sixteen bytes at a time as two 64-bit words, for any processor.
struct WordScan {
    static constexpr std::size_t width = 16;

    template <typename Pass>
    [[nodiscard]] static std::size_t copy_clean_prefix(char* to, const char* at) noexcept {
        std::memcpy(to, at, width);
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
    [[nodiscard]] static std::size_t copy_clean_prefix(char* to, const char* at) noexcept {
        Bytes bytes;
        std::memcpy(&bytes, at, width);
        std::memcpy(to, &bytes, width);
        // All ones in each byte changed; a signed compare below a limit also
        // takes every byte above ASCII, which is negative.
        Bytes changed = bytes < static_cast<signed char>(Pass::special_ascii.below);
        for_each_other<Pass>([&](char other) { changed |= bytes == static_cast<signed char>(other); });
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
