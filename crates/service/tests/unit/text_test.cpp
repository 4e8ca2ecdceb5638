/*
 * Checks ASCII lowercasing and the trimming of Unicode white space on raw bytes, including bytes
 * that are not valid UTF-8. One table of white-space characters feeds a parameterized trim test, a
 * truncation test that takes its multi-byte entries, and a test of mixed runs. A second
 * parameterized suite holds characters and broken sequences that must stop the trim. The plain
 * tests loop over small tables and put the input into a trace, since a failure inside a loop would
 * not otherwise name its entry.
 */
#include "service/text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>
#include "test_support.hpp"

namespace {

using service_test::CaseName;

using namespace std::string_view_literals;
using service::ascii_lowercase;
using service::trim_white_space;

// A view made from a plain literal ends at the first NUL, so an entry with an embedded NUL needs
// the sv suffix to keep its full length.
struct TextCase {
    std::string_view input;
    std::string_view expected;
};

TEST(AsciiLowercase, FoldsOnlyAsciiCapitals) {
    constexpr std::array cases{
        TextCase{"", ""},
        TextCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
        TextCase{"MiXeD 123_Case", "mixed 123_case"},
        // The neighbours of both letter ranges stay as they are.
        TextCase{"@[`{", "@[`{"},
        TextCase{"already lower", "already lower"},
        // Bytes that equal a capital with the high bit set are not capitals.
        TextCase{"\xC1\xDA", "\xC1\xDA"},
        // Non-ASCII capitals: \u00C4, \u00C9, \u03A3 (two bytes each) and \u2160 (three bytes).
        TextCase{"\xC3\x84\xC3\x89\xCE\xA3\xE2\x85\xA0", "\xC3\x84\xC3\x89\xCE\xA3\xE2\x85\xA0"},
        TextCase{"\xC3\x84PFEL", "\xC3\x84pfel"},
        // An embedded NUL neither ends the text nor changes.
        TextCase{"A\0B"sv, "a\0b"sv},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(ascii_lowercase(c.input), c.expected);
    }
}

struct WhiteSpace {
    // Becomes part of the test name through CaseName, so it must be unique within the table and
    // use only characters that GoogleTest accepts there, hence U0009 without a plus sign.
    const char* name;  // the code point
    std::string_view bytes;

    // GoogleTest finds this through argument-dependent lookup and prints the name in failure
    // messages instead of dumping the bytes of the struct.
    friend void PrintTo(const WhiteSpace& c, std::ostream* out) { *out << c.name; }
};

class TrimWhiteSpace : public testing::TestWithParam<WhiteSpace> {};

constexpr std::array white_spaces{
    WhiteSpace{"U0009", "\t"},           WhiteSpace{"U000A", "\n"},           WhiteSpace{"U000B", "\v"},
    WhiteSpace{"U000C", "\f"},           WhiteSpace{"U000D", "\r"},           WhiteSpace{"U0020", " "},
    WhiteSpace{"U0085", "\xC2\x85"},     WhiteSpace{"U00A0", "\xC2\xA0"},     WhiteSpace{"U1680", "\xE1\x9A\x80"},
    WhiteSpace{"U2000", "\xE2\x80\x80"}, WhiteSpace{"U2001", "\xE2\x80\x81"}, WhiteSpace{"U2002", "\xE2\x80\x82"},
    WhiteSpace{"U2003", "\xE2\x80\x83"}, WhiteSpace{"U2004", "\xE2\x80\x84"}, WhiteSpace{"U2005", "\xE2\x80\x85"},
    WhiteSpace{"U2006", "\xE2\x80\x86"}, WhiteSpace{"U2007", "\xE2\x80\x87"}, WhiteSpace{"U2008", "\xE2\x80\x88"},
    WhiteSpace{"U2009", "\xE2\x80\x89"}, WhiteSpace{"U200A", "\xE2\x80\x8A"}, WhiteSpace{"U2028", "\xE2\x80\xA8"},
    WhiteSpace{"U2029", "\xE2\x80\xA9"}, WhiteSpace{"U202F", "\xE2\x80\xAF"}, WhiteSpace{"U205F", "\xE2\x81\x9F"},
    WhiteSpace{"U3000", "\xE3\x80\x80"},
};

TEST_P(TrimWhiteSpace, RemovesItAtBothEndsAndKeepsItInside) {
    const std::string ws(GetParam().bytes);
    // The concatenated argument lives until the whole comparison is done, so even a result that
    // points into it can be compared here.
    EXPECT_EQ(trim_white_space(ws + "a"), "a");
    EXPECT_EQ(trim_white_space("a" + ws), "a");
    // With U0020 the input is "  a b  " and the result "a b": whole runs go at the ends, the inner
    // character stays.
    EXPECT_EQ(trim_white_space(ws + ws + "a" + ws + "b" + ws + ws), "a" + ws + "b");
    EXPECT_EQ(trim_white_space(ws), "");
    // Nothing stops the trim from either end here, so the two ends must not run past each other.
    EXPECT_EQ(trim_white_space(ws + ws + ws), "");
}

INSTANTIATE_TEST_SUITE_P(EveryWhiteSpaceCharacter, TrimWhiteSpace, testing::ValuesIn(white_spaces), CaseName{});

std::vector<WhiteSpace> multi_byte_white_spaces() {
    std::vector<WhiteSpace> result;
    for (const WhiteSpace& ws : white_spaces) {
        // A one-byte character cannot be cut in two. This drops six entries, tab to carriage
        // return and the space, and keeps the other 19.
        if (ws.bytes.size() > 1) result.push_back(ws);
    }
    return result;
}

class TrimTruncatedWhiteSpace : public testing::TestWithParam<WhiteSpace> {};

TEST_P(TrimTruncatedWhiteSpace, IsNotWhiteSpaceEvenWhenTheBytesAroundTheViewCompleteIt) {
    const std::string ws(GetParam().bytes);

    // The full character lies in the buffer, but the view ends or starts inside it.
    const std::string buffer = "x" + ws + "y";
    const std::string_view whole(buffer);
    // With U00A0 the buffer is x C2 A0 y. The four views are then x C2, A0 y, C2 and A0. The
    // missing byte always lies just outside the view, so reading past its bounds would complete
    // the character and trim it wrongly.
    const std::string_view ends_inside = whole.substr(0, ws.size());    // "x", all but the last byte
    const std::string_view starts_inside = whole.substr(2, ws.size());  // all but the first byte, "y"
    const std::string_view without_last = whole.substr(1, ws.size() - 1);
    const std::string_view without_first = whole.substr(2, ws.size() - 1);
    EXPECT_EQ(trim_white_space(ends_inside), ends_inside);
    EXPECT_EQ(trim_white_space(starts_inside), starts_inside);
    EXPECT_EQ(trim_white_space(without_last), without_last);
    EXPECT_EQ(trim_white_space(without_first), without_first);
}

INSTANTIATE_TEST_SUITE_P(EveryMultiByteWhiteSpaceCharacter, TrimTruncatedWhiteSpace,
                         testing::ValuesIn(multi_byte_white_spaces()), CaseName{});

TEST(TrimWhiteSpaceAll, RemovesRunsMixingEveryWhiteSpaceCharacter) {
    std::string run;
    for (const WhiteSpace& ws : white_spaces) run += ws.bytes;
    std::string reversed_run;
    // The comparison comes before the decrement, so the body sees the last index down to 0 and the
    // unsigned counter is not used after it wraps.
    for (std::size_t i = white_spaces.size(); i-- > 0;) reversed_run += white_spaces[i].bytes;
    // Here the tab is outermost and U3000 touches the x on both sides; the next line swaps them,
    // so the trim meets the characters in both orders from each end.
    EXPECT_EQ(trim_white_space(run + "x" + reversed_run), "x");
    EXPECT_EQ(trim_white_space(reversed_run + "x" + run), "x");
    EXPECT_EQ(trim_white_space(run + reversed_run), "");
}

struct NotWhiteSpace {
    const char* name;
    std::string_view bytes;

    friend void PrintTo(const NotWhiteSpace& c, std::ostream* out) { *out << c.name; }
};

class TrimNotWhiteSpace : public testing::TestWithParam<NotWhiteSpace> {};

TEST_P(TrimNotWhiteSpace, IsKeptAndStopsTheTrim) {
    const std::string bytes(GetParam().bytes);
    EXPECT_EQ(trim_white_space(bytes), bytes);
    EXPECT_EQ(trim_white_space(bytes + "x" + bytes), bytes + "x" + bytes);
    EXPECT_EQ(trim_white_space(" " + bytes + "\t"), bytes);
    // Multi-byte white space now touches the kept bytes. With the lone lead byte C2 the input is
    // E3 80 80 C2 C2 A0, and only the middle C2 may remain.
    EXPECT_EQ(trim_white_space("\xE3\x80\x80" + bytes + "\xC2\xA0"), bytes);
}

// Separators and invisible characters that lack the White_Space property.
INSTANTIATE_TEST_SUITE_P(Characters, TrimNotWhiteSpace,
                         testing::Values(NotWhiteSpace{"Nul", "\0"sv}, NotWhiteSpace{"InformationSeparatorOne", "\x1F"},
                                         NotWhiteSpace{"FileSeparator", "\x1C"}, NotWhiteSpace{"Delete", "\x7F"},
                                         NotWhiteSpace{"ZeroWidthSpace", "\xE2\x80\x8B"},
                                         NotWhiteSpace{"MongolianVowelSeparator", "\xE1\xA0\x8E"},
                                         NotWhiteSpace{"ByteOrderMark", "\xEF\xBB\xBF"},
                                         NotWhiteSpace{"WordJoiner", "\xE2\x81\xA0"}),
                         CaseName{});

// The overlong entries carry the bits of real white space: C0 A0 and E0 80 A0 would give U+0020,
// and E0 82 A0 would give U+00A0, if a decoder skipped the check for the shortest form.
INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, TrimNotWhiteSpace,
    testing::Values(NotWhiteSpace{"LoneNelByte", "\x85"}, NotWhiteSpace{"LoneNoBreakSpaceByte", "\xA0"},
                    NotWhiteSpace{"LoneLeadByte", "\xC2"}, NotWhiteSpace{"TruncatedU2000", "\xE2\x80"},
                    NotWhiteSpace{"TruncatedU3000", "\xE3\x80"}, NotWhiteSpace{"TruncatedU1680", "\xE1\x9A"},
                    NotWhiteSpace{"ContinuationBytesOfU2000", "\x80\x80"}, NotWhiteSpace{"OverlongSpace", "\xC0\xA0"},
                    NotWhiteSpace{"OverlongThreeByteSpace", "\xE0\x80\xA0"},
                    NotWhiteSpace{"OverlongNoBreakSpace", "\xE0\x82\xA0"},
                    NotWhiteSpace{"FourByteLeadBeforeContinuations", "\xF0\x80\x80"},
                    NotWhiteSpace{"InvalidByteFF", "\xFF"}),
    CaseName{});

TEST(TrimWhiteSpaceInvalidUtf8, BytesNextToWhiteSpaceAreDecodedOnTheirOwn) {
    // The result can depend on the end. C2 85 85 loses U0085 at the front and keeps the stray 85,
    // whereas x E2 80 80 80 loses nothing, because its last byte completes no character and
    // shields the U2000 before it.
    constexpr std::array cases{
        // A broken sequence does not swallow the white space that follows or precedes it.
        TextCase{"\xE2\x80\xC2\xA0", "\xE2\x80"},
        TextCase{"\xC2\xA0\xE2\x80", "\xE2\x80"},
        TextCase{"\xE2 ", "\xE2"},
        TextCase{" \xC2", "\xC2"},
        TextCase{"\xF0\xE2\x80\x80", "\xF0"},
        TextCase{"\xE2\x80\xE3\x80\x80", "\xE2\x80"},
        // A stray continuation byte after a white-space character is not part of it.
        TextCase{"x\xE2\x80\x80\x80", "x\xE2\x80\x80\x80"},
        TextCase{"\xE2\x80\x80\x80x", "\x80x"},
        TextCase{"\xC2\x85\x85", "\x85"},
        TextCase{"\xC2\xC2\xA0", "\xC2"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(trim_white_space(c.input), c.expected);
    }
}

TEST(TrimWhiteSpaceAll, LeavesTextWithoutOuterWhiteSpaceUnchanged) {
    // The letter after a \x escape must not be a hex digit, or it would be read as part of the
    // escape; z ends it.
    constexpr std::array cases{
        TextCase{"", ""},
        TextCase{"alice", "alice"},
        TextCase{"mary ann", "mary ann"},
        TextCase{"a\xE3\x80\x80z", "a\xE3\x80\x80z"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(trim_white_space(c.input), c.expected);
    }
}

}  // namespace
