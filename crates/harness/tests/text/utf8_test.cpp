/*
 * Checks how bytes are split into UTF-8 units and how text is repaired from them. The first two
 * tests look only at the unit at the front of a text, giving its length in bytes and whether it is
 * well formed. The last one covers whole texts, where well-formed units are copied and each
 * ill-formed one turns into a replacement character. The lengths of ill-formed units therefore
 * decide how many replacements appear.
 */
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace {

using namespace std::string_view_literals;

// The UTF-8 encoding of U+FFFD, itself a well-formed sequence of three bytes.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

// `length` counts the bytes of the first unit only, so it may be smaller than the size of `text`.
struct UnitCase {
    const char* what;
    std::string_view text;
    std::size_t length;
    bool valid;
};

TEST(NextUtf8Unit, TakesWellFormedSequencesWhole) {
    // The rows sit on both sides of each change in encoded length and of the surrogate gap. The
    // NUL row needs the `sv` suffix: built from a plain pointer, the view would end at the zero
    // byte and be empty.
    constexpr std::array cases{
        UnitCase{"ASCII", "Ab", 1, true},
        UnitCase{"NUL", "\0x"sv, 1, true},
        UnitCase{"U+007F", "\x7F", 1, true},
        UnitCase{"U+0080", "\xC2\x80", 2, true},
        UnitCase{"U+07FF", "\xDF\xBF", 2, true},
        UnitCase{"U+0800", "\xE0\xA0\x80", 3, true},
        UnitCase{"U+D7FF", "\xED\x9F\xBF", 3, true},
        UnitCase{"U+E000", "\xEE\x80\x80", 3, true},
        UnitCase{"U+FFFF", "\xEF\xBF\xBF", 3, true},
        UnitCase{"U+10000", "\xF0\x90\x80\x80", 4, true},
        UnitCase{"U+10FFFF", "\xF4\x8F\xBF\xBF", 4, true},
        UnitCase{"followed by more", "\xC3\xA9\xC3\xA9", 2, true},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const harness::Utf8Unit unit = harness::next_utf8_unit(c.text);
        EXPECT_EQ(unit.length, c.length);
        EXPECT_EQ(unit.valid, c.valid);
    }
}

// Each maximal ill-formed prefix is one unit: the bytes up to the first one
// that no well-formed sequence could continue with.
TEST(NextUtf8Unit, TakesTheMaximalIllFormedPrefix) {
    // Literals such as "\xC3" "A" are split because a hex escape takes in every hex digit after
    // it, and A is one.
    constexpr std::array cases{
        UnitCase{"lone continuation", "\x80\x80", 1, false},
        UnitCase{"last continuation value", "\xBF", 1, false},
        UnitCase{"never a lead: C0", "\xC0\xAF", 1, false},
        UnitCase{"never a lead: C1", "\xC1\xBF", 1, false},
        UnitCase{"never a lead: F5", "\xF5\x80\x80\x80", 1, false},
        UnitCase{"never a lead: FF", "\xFF", 1, false},
        UnitCase{"two-byte lead at the end", "\xC3", 1, false},
        UnitCase{"two-byte lead before ASCII",
                 "\xC3"
                 "A",
                 1, false},
        UnitCase{"two-byte lead before a lead", "\xC3\xC3\xA9", 1, false},
        UnitCase{"three bytes cut after two", "\xE2\x82", 2, false},
        UnitCase{"three bytes broken at the third",
                 "\xE2\x82"
                 "A",
                 2, false},
        UnitCase{"four bytes cut after three", "\xF0\x9F\x98", 3, false},
        UnitCase{"four bytes broken at the fourth", "\xF0\x9F\x98\xF0\x9F\x98\x80", 3, false},
        UnitCase{"four bytes broken at the second",
                 "\xF0"
                 "A",
                 1, false},
        UnitCase{"overlong three bytes", "\xE0\x80\xAF", 1, false},
        UnitCase{"overlong three bytes, top", "\xE0\x9F\xBF", 1, false},
        UnitCase{"overlong four bytes", "\xF0\x80\x80\xAF", 1, false},
        UnitCase{"overlong four bytes, top", "\xF0\x8F\xBF\xBF", 1, false},
        UnitCase{"first surrogate", "\xED\xA0\x80", 1, false},
        UnitCase{"last surrogate", "\xED\xBF\xBF", 1, false},
        UnitCase{"past U+10FFFF", "\xF4\x90\x80\x80", 1, false},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const harness::Utf8Unit unit = harness::next_utf8_unit(c.text);
        EXPECT_EQ(unit.length, c.length);
        EXPECT_EQ(unit.valid, c.valid);
    }
}

TEST(AppendValidUtf8, ReplacesEachIllFormedUnitByOneReplacementCharacter) {
    const std::string r(replacement);
    // E0 must be followed by A0 to BF, so in E0 80 AF the lead stands alone and the two
    // continuations after it are lone bytes: three units, three replacements.
    const std::array<std::pair<std::string_view, std::string>, 12> cases{{
        {"", ""},
        {"plain text\n", "plain text\n"},
        {"a\0b"sv, std::string("a\0b"sv)},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\x80\x80", r + r},
        {"a\xE2\x82"
         "b",
         "a" + r + "b"},
        {"\xF0\x9F\x98", r},
        {"\xC0\xAF", r + r},
        {"\xE0\x80\xAF", r + r + r},
        {"\xED\xA0\x80", r + r + r},
        {"\xF4\x90\x80\x80", r + r + r + r},
        // Mixed: a, three broken sequences, b, a lone continuation, c, two more, d.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", "a" + r + r + r + "b" + r + "c" + r + r + "d"},
    }};
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        // Text already in the output must survive, which shows that the function appends and does
        // not overwrite.
        std::string out = "kept ";
        harness::append_valid_utf8(out, bytes);
        EXPECT_EQ(out, "kept " + expected);
    }
}

}  // namespace
