#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "text/byte_word.hpp"
#include "text/clean_scan.hpp"
#include "text/staged_output.hpp"
#include "text/utf8.hpp"

namespace harness {

// What one unit of text becomes: `length` bytes at `bytes`, which has
// StagedOutput::piece_size readable bytes, then `trailing_replacements` times
// U+FFFD, for the `consumed` bytes of input.
struct UnitOutput {
    const char* bytes;
    std::size_t length;
    std::size_t trailing_replacements;
    std::size_t consumed;
};

// What an ASCII byte becomes in a pass that changes it alone, whatever stands
// around it; a table of them by byte gives such a pass its ascii_output.
struct AsciiPiece {
    StagedOutput::Piece bytes;
    unsigned char length;
};
using AsciiPieces = std::array<AsciiPiece, 0x80>;

constexpr void set_ascii_piece(AsciiPieces& table, char byte, std::string_view text) {
    table[static_cast<unsigned char>(byte)] = {StagedOutput::piece(text), static_cast<unsigned char>(text.size())};
}

[[nodiscard]] inline UnitOutput ascii_piece_output(const AsciiPieces& table, const char* at) {
    const AsciiPiece& ascii = table[static_cast<unsigned char>(*at)];
    return {ascii.bytes.data(), ascii.length, 0, 1};
}

inline constexpr StagedOutput::Piece replacement_pieces = [] {
    StagedOutput::Piece pieces{};
    for (std::size_t i = 0; i < 4 * replacement_character.size(); ++i) {
        pieces[i] = replacement_character[i % replacement_character.size()];
    }
    return pieces;
}();

// `chosen ? second : first` computed, not branched on: the text passes choose
// so for units whose kinds follow no pattern, where a branch would be
// mispredicted half the time.
[[nodiscard]] constexpr std::size_t select(bool chosen, std::size_t first, std::size_t second) noexcept {
    const std::size_t mask = std::size_t{0} - std::size_t{chosen};
    return (first & ~mask) | (second & mask);
}

[[nodiscard]] inline const char* select(bool chosen, const char* first, const char* second) noexcept {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the point is to choose through integers
    return reinterpret_cast<const char*>(
        select(chosen, reinterpret_cast<std::uintptr_t>(first), reinterpret_cast<std::uintptr_t>(second)));
}

// What the unit that starts at a byte above ASCII becomes: itself when it is
// well formed and `allowed(unit, first_four_bytes)` holds, else U+FFFD; and one
// U+FFFD more for each continuation byte after it that it owns (see
// text_transform_detail::owned_continuations) but does not take.
template <auto allowed>
[[nodiscard]] inline UnitOutput non_ascii_output(const char* at) {
    const Utf8Quad bytes = load_quad(at);
    const std::size_t continuations = continuation_count(bytes);
    const Utf8Unit unit = utf8_unit(bytes, continuations);
    const std::size_t owned = ((bytes & 0x40) != 0) * continuations;
    const std::size_t extra = owned + 1 - unit.length;
    const bool allowed_character = allowed(unit, bytes);
    const bool kept = unit.valid & allowed_character;
    // A replaced unit's U+FFFD and those after it are one piece.
    return {select(kept, replacement_pieces.data(), at),
            select(kept, (extra + 1) * replacement_character.size(), unit.length), select(kept, 0, extra), owned + 1};
}

namespace text_transform_detail {

inline constexpr std::size_t block = 64;
// How far around a unit a pass may read.
inline constexpr std::size_t look_behind = 8;
inline constexpr std::size_t look_ahead = StagedOutput::piece_size;
// What a block's input becomes, counting the last copies' bytes past it: each
// input byte becomes at most a piece.
inline constexpr std::size_t block_output = (block + 2) * StagedOutput::piece_size;

// Flags, one bit per byte of a block.
struct BlockFlags {
    // ASCII bytes that the pass changes.
    std::uint64_t special;
    std::uint64_t above_ascii;
    std::uint64_t continuation;
};

// Calls `act(place)` for each word of a block, unrolled.
template <typename Act>
inline void for_each_word(Act act) {
    [&act]<int... place>(std::integer_sequence<int, place...>) {
        (act(place), ...);
    }(std::make_integer_sequence<int, 8>{});
}

inline std::uint64_t continuation_flags(const char* bytes, int place) {
    const ByteWord word = load_word(bytes);
    return std::uint64_t{flag_bits(word & high_bits & ~(word << 1))} << (8 * place);
}

template <typename Pass>
inline BlockFlags block_flags(const char* bytes) {
    BlockFlags flags{};
    for_each_word([&](int place) {
        const ByteWord word = load_word(bytes + std::ptrdiff_t{8} * place);
        flags.special |= std::uint64_t{flag_bits(special_ascii_bytes<Pass>(word))} << (8 * place);
        flags.above_ascii |= std::uint64_t{flag_bits(word & high_bits)} << (8 * place);
    });
    flags.special &= ~flags.above_ascii;
    // Most text has nothing above ASCII in most blocks.
    if (flags.above_ascii != 0) {
        for_each_word(
            [&](int place) { flags.continuation |= continuation_flags(bytes + std::ptrdiff_t{8} * place, place); });
    }
    return flags;
}

// The continuation bytes that belong to the unit of an owner, a byte from
// 0xC0 up: those with one within three bytes before them and only
// continuation bytes between. The owner's unit accounts for them, as its own
// bytes or as U+FFFD each (which is what they would be alone, when the owner
// is no valid lead), so that where each unit starts is known before any is
// read, and finding the next one does not wait on the work for the last.
// `before` are the flags of the bytes before the block, in its top bits.
inline std::uint64_t owned_continuations(const BlockFlags& flags, const BlockFlags& before) {
    const auto back = [](std::uint64_t now, std::uint64_t earlier, int bytes) {
        return now << bytes | earlier >> (64 - bytes);
    };
    const std::uint64_t owner = flags.above_ascii & ~flags.continuation;
    const std::uint64_t owner_before = before.above_ascii & ~before.continuation;
    const std::uint64_t owner_1 = back(owner, owner_before, 1);
    const std::uint64_t owner_2 = back(owner, owner_before, 2);
    const std::uint64_t owner_3 = back(owner, owner_before, 3);
    const std::uint64_t continuation_1 = back(flags.continuation, before.continuation, 1);
    const std::uint64_t continuation_2 = back(flags.continuation, before.continuation, 2);
    return flags.continuation & (owner_1 | (continuation_1 & (owner_2 | (continuation_2 & owner_3))));
}

// Where the next block starts, and how many of its bytes a unit of the block
// before has taken.
struct Progress {
    std::size_t position;
    std::size_t written;
};

// The flags of the eight bytes before `bytes`, in the top bits.
inline BlockFlags flags_before(const char* bytes) {
    BlockFlags before{};
    before.above_ascii = std::uint64_t{flag_bits(load_word(bytes - 8) & high_bits)} << 56;
    before.continuation = continuation_flags(bytes - 8, 7);
    return before;
}

// A clean run shorter than this goes through the block path with what
// follows it: in dense text that costs less than copying it apart.
template <typename Scan>
inline constexpr std::size_t shortest_skipped_run = Scan::width;

// Copies the clean bytes from `position` on, found and copied by `Scan` while
// it starts before `stop`, and up to `end`; returns how many, or 0 and
// keeps none when fewer than shortest_skipped_run.
template <typename Pass, typename Scan>
std::size_t copy_clean_run(StagedOutput& staged, const char* text, std::size_t position, std::size_t stop,
                           std::size_t end) {
    // A longer run is taken in more than one.
    constexpr std::size_t longest_run = 1024;
    char* const out = staged.room(longest_run + 2 * Scan::width);
    const std::size_t limit = std::min(stop, position + longest_run);
    std::size_t at = position;
    while (at < limit) {
        const std::size_t clean = Scan::template copy_clean_prefix<Pass>(out + (at - position), text + at);
        at += clean;
        if (clean < Scan::width) break;
    }
    const std::size_t run = std::min(at, end) - position;
    if (run < shortest_skipped_run<Scan>) return 0;
    staged.wrote_up_to(out + run);
    return run;
}

// Writes the output for text[from.position, end), a block at a time while the
// block starts before `stop`. Runs of clean text, which `Scan` finds, are
// copied as they are, and a block starts where one ends. The units of a block
// are worked out by kind, each kind in a loop of its own, and then written in
// order; a unit's output is copied at a fixed size, so that none of this
// branches on the text.
// Precondition: the bytes from `look_behind` before each block to
// `look_ahead` past it can be read, and are zero where the text has none.
template <typename Pass, typename Scan>
Progress write_blocks(StagedOutput& staged, const char* text, Progress from, std::size_t stop, std::size_t end) {
    std::size_t position = from.position;
    std::size_t written = from.written;
    BlockFlags before = flags_before(text + position);
    UnitOutput units[block];
    // The last bytes of a skipped run are what the next block's owners of
    // continuation bytes are looked for in.
    static_assert(shortest_skipped_run<Scan> >= 3);
    // Whether to look for a clean run first: so where the block before ended
    // in one, as it does in sparse text, and not in dense text, where the
    // look would mostly fail. When a unit of the block before ends in this
    // one, the block before did not end clean.
    bool sparse = written == 0;
    while (position < stop) {
        if (const std::size_t clean = sparse ? copy_clean_run<Pass, Scan>(staged, text, position, stop, end) : 0;
            clean != 0) {
            position += clean;
            before = BlockFlags{};
            if (position >= stop) break;
            // An ASCII byte to change after a clean run is taken alone: the
            // block path pays off only where such bytes are close together.
            if (static_cast<unsigned char>(text[position]) < 0x80) {
                const UnitOutput unit = Pass::ascii_output(text + position);
                staged.wrote_up_to(
                    StagedOutput::copy_piece(staged.room(StagedOutput::piece_size), unit.bytes, unit.length));
                position += unit.consumed;
                continue;
            }
        }
        const char* const bytes = text + position;
        const std::size_t length = std::min(block, end - position);
        const BlockFlags flags = block_flags<Pass>(bytes);
        const std::uint64_t in_text = length < block ? (std::uint64_t{1} << length) - 1 : ~std::uint64_t{0};
        const std::uint64_t ascii_starts = flags.special & in_text;
        const std::uint64_t non_ascii_starts = flags.above_ascii & ~owned_continuations(flags, before) & in_text;
        before = flags;
        sparse = std::countl_zero(flags.special | flags.above_ascii) >= static_cast<int>(shortest_skipped_run<Scan>);
        for (std::uint64_t starts = ascii_starts; starts != 0; starts &= starts - 1) {
            const auto start = static_cast<std::size_t>(std::countr_zero(starts));
            units[start] = Pass::ascii_output(bytes + start);
        }
        for (std::uint64_t starts = non_ascii_starts; starts != 0; starts &= starts - 1) {
            const auto start = static_cast<std::size_t>(std::countr_zero(starts));
            units[start] = non_ascii_output<Pass::allowed>(bytes + start);
        }
        char* out = staged.room(block_output);
        for (std::uint64_t starts = ascii_starts | non_ascii_starts; starts != 0; starts &= starts - 1) {
            const auto start = static_cast<std::size_t>(std::countr_zero(starts));
            const UnitOutput& unit = units[start];
            out = StagedOutput::copy_run(out, bytes + written, start - written);
            out = StagedOutput::copy_piece(out, unit.bytes, unit.length);
            // Only where a well-formed unit is followed by stray continuation bytes.
            if (unit.trailing_replacements != 0) {
                out = StagedOutput::copy_piece(out, replacement_pieces.data(),
                                               unit.trailing_replacements * replacement_character.size());
            }
            written = start + unit.consumed;
        }
        if (written < length) {
            out = StagedOutput::copy_run(out, bytes + written, length - written);
            written = length;
        }
        staged.wrote_up_to(out);
        // A block that a skipped run moved may end at `end`, with a unit
        // that runs past it.
        position += length;
        written -= std::min(written, length);
    }
    return {std::min(position, end), written};
}

// write_blocks over a zero-padded copy of text[from.position, to) with what
// lies around it, for the ends of the text, where it cannot be read past.
// Precondition: to - from.position <= block + look_ahead.
template <typename Pass, typename Scan>
Progress write_copied_blocks(StagedOutput& staged, std::string_view text, Progress from, std::size_t to) {
    char copy[look_behind + 2 * (block + look_ahead)] = {};
    const std::size_t before = std::min(from.position, look_behind);
    const std::size_t after = std::min(text.size(), to + look_ahead);
    std::memcpy(copy + look_behind - before, text.data() + from.position - before, after - from.position + before);
    const std::size_t end = look_behind + to - from.position;
    const Progress done = write_blocks<Pass, Scan>(staged, copy, {look_behind, from.written}, end, end);
    return {from.position + done.position - look_behind, done.written};
}

}  // namespace text_transform_detail

// Appends `text` transformed unit by unit, as `Pass` says:
// - `Pass::special_ascii` names the ASCII bytes that it changes;
// - `Pass::ascii_output(at)` is what such a byte becomes; it may read 8 bytes
//   before it and 32 after it, where zero bytes stand for no text;
// - `Pass::allowed(unit, first_four_bytes)` tells whether it keeps a
//   well-formed character above ASCII, which otherwise becomes U+FFFD, as
//   ill-formed UTF-8 does.
// Other bytes are copied in runs. `Scan` finds the runs of clean text (see
// clean_scan.hpp).
template <typename Pass, typename Scan>
void transform_into(StagedOutput& staged, std::string_view text) {
    using namespace text_transform_detail;
    Progress progress = write_copied_blocks<Pass, Scan>(staged, text, {0, 0}, std::min(text.size(), block));
    // In place while the block and what a unit reads past it lie in the text.
    if (text.size() >= block + look_ahead) {
        const std::size_t last_start = text.size() - block - look_ahead;
        progress = write_blocks<Pass, Scan>(staged, text.data(), progress, last_start + 1, text.size());
    }
    if (progress.position < text.size()) write_copied_blocks<Pass, Scan>(staged, text, progress, text.size());
    staged.finish();
}

template <typename Pass, typename Scan = NativeScan>
void append_transformed(std::string& out, std::string_view text) {
    // An empty view may have no data to copy from.
    if (text.empty()) return;
    char buffer[16384];
    StagedOutput staged(out, buffer, text.size());
    transform_into<Pass, Scan>(staged, text);
}

// The same, handed to `sink` a few kilobytes at a time.
template <typename Pass>
void write_transformed(std::string_view text, const TextSink& sink) {
    if (text.empty()) return;
    char buffer[16384];
    StagedOutput staged(sink, buffer);
    transform_into<Pass, NativeScan>(staged, text);
}

}  // namespace harness
