/*
 * Pins the exact text in which harness shows values: quoted texts, numbers, optionals, expected
 * values, lists, tuples, enums, addresses and types with their own way of being shown. Most tests
 * compare the string from rendered directly or through tables whose rows name the case for
 * SCOPED_TRACE; a few call the functions that append to a given string. The small types here
 * imitate shapes that checked code may have. Those in render_kinds sit in a named namespace
 * because their qualified names are part of the expected text and their std specializations must
 * be written outside the unnamed one.
 */
#include "harness/render.hpp"

#include <gtest/gtest.h>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using harness::rendered;
using namespace std::string_view_literals;

// Holds the input unrendered, unlike ShownCase, since its rows all go through render_quoted_text
// in the loop.
struct TextCase {
    const char* what;
    std::string_view text;
    std::string_view expected;
};

// Well-formed UTF-8 is copied, while a byte that belongs to no valid sequence becomes \x and two
// lowercase digits. In E2 C3 A9, E2 needs a continuation byte next and C3 is none, so E2 alone is
// escaped and C3 A9 stays as a letter. Overlong forms, surrogates and values past U+10FFFF have
// the shape of sequences but are escaped byte by byte.
TEST(RenderQuotedText, QuotesTextAndEscapesWhatIsAmbiguousOrUnreadable) {
    // Raw literals spell the backslashes that the output really contains; rows whose output keeps
    // UTF-8 bytes need ordinary literals, where \x makes a byte. The NUL row needs the sv suffix,
    // as a view made from a plain pointer would end at the null.
    constexpr std::array cases{
        TextCase{"empty", "", R"("")"},
        TextCase{"plain", "c-alice", R"("c-alice")"},
        TextCase{"printable ASCII", " !~{}'", R"(" !~{}'")"},
        TextCase{"quote", R"(say "hi")", R"("say \"hi\"")"},
        TextCase{"backslash", R"(a\b)", R"("a\\b")"},
        TextCase{"line break, return and tab", "a\nb\rc\td", R"("a\nb\rc\td")"},
        TextCase{"NUL", "a\0b"sv, R"("a\x00b")"},
        TextCase{"other control bytes", "\x01\x1b\x1f", R"("\x01\x1b\x1f")"},
        TextCase{"delete", "\x7f", R"("\x7f")"},
        TextCase{"two-byte letter", "caf\xC3\xA9", "\"caf\xC3\xA9\""},
        TextCase{"three-byte sign", "\xE2\x82\xAC 5", "\"\xE2\x82\xAC 5\""},
        TextCase{"four-byte symbol", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        TextCase{"lone continuation byte", "a\x80z", R"("a\x80z")"},
        TextCase{"byte that is never UTF-8", "\xFF\xFE", R"("\xff\xfe")"},
        TextCase{"truncated sequence", "\xE2\x82", R"("\xe2\x82")"},
        TextCase{"truncated sequence before ASCII", "\xF0\x9F\x98!", R"("\xf0\x9f\x98!")"},
        TextCase{"broken lead before a valid letter", "\xE2\xC3\xA9", "\"\\xe2\xC3\xA9\""},
        TextCase{"overlong slash", "\xC0\xAF", R"("\xc0\xaf")"},
        TextCase{"surrogate", "\xED\xA0\x80", R"("\xed\xa0\x80")"},
        TextCase{"past U+10FFFF", "\xF4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The text already there must survive, as rendering appends.
        std::string out = "before ";
        harness::render_quoted_text(out, c.text);
        EXPECT_EQ(out, "before " + std::string(c.expected));
    }
}

// Optional in shape only: a type of the checked code's own making.
struct Maybe {
    std::optional<std::string> held;

    // With has_value and operator* this is shown as Some or None; Parsed, which also has error(),
    // is shown as Value or Error.
    [[nodiscard]] bool has_value() const { return held.has_value(); }
    [[nodiscard]] const std::string& operator*() const { return *held; }
};

TEST(RenderValue, ShowsTextsQuoted) {
    EXPECT_EQ(rendered(std::string("c-alice")), R"("c-alice")");
    EXPECT_EQ(rendered("literal"), R"("literal")");
    EXPECT_EQ(rendered("view"sv), R"("view")");
    EXPECT_EQ(rendered(std::string("a\"b")), R"("a\"b")");
    // A fixed field ends at its first null or at its end, whichever comes first.
    const struct {
        char magic[4];
        char version[4];
    } header{{'R', 'I', 'F', 'F'}, {'1', '\0', '9', '9'}};
    // All four characters are in use and no null ends them, so the array's size has to stop the
    // reading. In version the null comes second, and the nines behind it are not shown.
    EXPECT_EQ(rendered(header.magic), R"("RIFF")");
    EXPECT_EQ(rendered(header.version), R"("1")");
}

// A value or the error in its place, as std::expected holds them.
struct Parsed {
    // Decides which side counts: when it is empty, reason is the error, otherwise reason is
    // ignored.
    std::optional<int> value;
    std::string reason;

    [[nodiscard]] bool has_value() const { return value.has_value(); }
    [[nodiscard]] int operator*() const { return *value; }
    [[nodiscard]] const std::string& error() const { return reason; }
};

TEST(RenderValue, ShowsAnExpectedValueOrItsError) {
    EXPECT_EQ(rendered(Parsed{12, ""}), "Value(12)");
    // The error is rendered as a value in its own right, hence the quotes inside the parentheses.
    EXPECT_EQ(rendered(Parsed{std::nullopt, "bad digit"}), R"(Error("bad digit"))");
}

// Covers the strong, weak and partial ordering types. Only the partial one, which comparing
// doubles gives, can be unordered, as with a NaN.
TEST(RenderValue, ShowsTheResultOfAThreeWayComparisonByName) {
    EXPECT_EQ(rendered(1 <=> 2), "less");
    EXPECT_EQ(rendered(std::weak_ordering::equivalent), "equal");
    EXPECT_EQ(rendered(2.0 <=> 1.0), "greater");
    EXPECT_EQ(rendered(std::numeric_limits<double>::quiet_NaN() <=> 1.0), "unordered");
}

// Owns the finished text, so one table can hold inputs of many types. Rendering happens while the
// table is built, before the loop sets its trace.
struct ShownCase {
    const char* what;
    std::string shown;
    std::string_view expected;
};

TEST(RenderValue, ShowsWideAndUnicodeTextsInUtf8EscapedAsTextsAre) {
    // Typed pointers, so that the null case of the text types is tried; a bare nullptr has a type
    // of its own.
    const wchar_t* const null_wide = nullptr;
    const char16_t* const null_utf16 = nullptr;
    // The row of UTF-32 lengths takes the code points on both sides of each change in UTF-8
    // length: 7f is one byte and escaped, 80 and 7ff take two, 800 and ffff three, 10000 and
    // 10ffff four.
    const ShownCase cases[] = {
        {"wide literal", rendered(L"caf\u00e9"), "\"caf\xC3\xA9\""},
        {"wide string", rendered(std::wstring(L"a\"b\\")), R"("a\"b\\")"},
        {"wide character past the first plane", rendered(L"\U0001F600"), "\"\xF0\x9F\x98\x80\""},
        {"UTF-8", rendered(std::u8string(u8"\u20ac 5")), "\"\xE2\x82\xAC 5\""},
        {"UTF-8 byte that is never UTF-8", rendered(std::u8string{char8_t{0xFF}, u8'a'}), R"("\xffa")"},
        {"truncated UTF-8", rendered(std::u8string_view(u8"\u00e9", 1)), R"("\xc3")"},
        {"UTF-16 escapes", rendered(std::u16string_view(u"tab\there\n")), R"("tab\there\n")"},
        {"UTF-16 surrogate pair", rendered(u"\U0001F600"), "\"\xF0\x9F\x98\x80\""},
        {"lone high surrogate", rendered(std::u16string{char16_t{0xD83D}, u'a'}), R"("\u{d83d}a")"},
        {"high surrogate at the end", rendered(std::u16string{u'a', char16_t{0xDBFF}}), R"("a\u{dbff}")"},
        {"lone low surrogate", rendered(std::u16string{char16_t{0xDC00}}), R"("\u{dc00}")"},
        {"surrogates in reverse order", rendered(std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}),
         R"("\u{de00}\u{d83d}")"},
        {"UTF-16 NUL", rendered(std::u16string(u"a\0b", 3)), R"("a\x00b")"},
        {"UTF-32 lengths", rendered(U"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010FFFF"),
         "\"\\x7f\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\""},
        {"UTF-32 control", rendered(std::u32string_view(U"\x01\x1f")), R"("\x01\x1f")"},
        {"UTF-32 surrogate", rendered(std::u32string{char32_t{0xDFFF}}), R"("\u{dfff}")"},
        {"past U+10FFFF", rendered(std::u32string{char32_t{0x110000}, char32_t{0xFFFFFFFF}}),
         R"("\u{110000}\u{ffffffff}")"},
        {"null wide text", rendered(null_wide), "nullptr"},
        {"null UTF-16 text", rendered(null_utf16), "nullptr"},
        {"list of wide texts", rendered(std::vector<std::wstring>{L"a", L""}), R"(["a", ""])"},
        {"optional UTF-8 text", rendered(std::optional<std::u8string>{u8"x"}), R"(Some("x"))"},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shown, c.expected);
    }
}

TEST(RenderValue, ReadsWideTextsAsUtf16WhereWcharTHas16BitsAndAsUtf32Elsewhere) {
    // The same two units mean one character in UTF-16 but two invalid code points in UTF-32, so
    // the expected text depends on the size of wchar_t.
    const std::wstring pair{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    if constexpr (sizeof(wchar_t) == 2) {
        EXPECT_EQ(rendered(pair), "\"\xF0\x9F\x98\x80\"");
    } else {
        EXPECT_EQ(rendered(pair), R"("\u{d83d}\u{de00}")");
    }
}

TEST(RenderValue, ShowsCountsInDecimalAndBoolsAsWords) {
    EXPECT_EQ(rendered(0), "0");
    EXPECT_EQ(rendered(1), "1");
    EXPECT_EQ(rendered(-42), "-42");
    // Holds where std::size_t has 64 bits.
    EXPECT_EQ(rendered(std::numeric_limits<std::size_t>::max()), "18446744073709551615");
    // The smallest value has no positive counterpart in its type, so it cannot be shown by
    // negating it first.
    EXPECT_EQ(rendered(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    // The 8-bit integers are character types underneath, yet are shown as numbers; only plain char
    // and the Unicode character types are shown as characters.
    EXPECT_EQ(rendered(std::uint8_t{200}), "200");
    EXPECT_EQ(rendered(std::int8_t{-128}), "-128");
    EXPECT_EQ(rendered(true), "true");
    EXPECT_EQ(rendered(false), "false");
}

TEST(RenderValue, ShowsOptionalsAsNoneOrSome) {
    EXPECT_EQ(rendered(std::optional<std::string>{}), "None");
    EXPECT_EQ(rendered(std::optional<std::string>{"c-alice"}), R"(Some("c-alice"))");
    // An empty text that is present must stay distinct from no text at all.
    EXPECT_EQ(rendered(std::optional<std::string>{""}), R"(Some(""))");
    EXPECT_EQ(rendered(std::optional<int>{7}), "Some(7)");
    EXPECT_EQ(rendered(std::optional<bool>{false}), "Some(false)");
    // The outer optional holds a value, which is itself an empty optional, so both levels show.
    EXPECT_EQ(rendered(std::optional<std::optional<int>>{std::optional<int>{}}), "Some(None)");
    EXPECT_EQ(rendered(std::optional<std::vector<int>>{std::vector<int>{1}}), "Some([1])");
    EXPECT_EQ(rendered(Maybe{}), "None");
    EXPECT_EQ(rendered(Maybe{"c-bob"}), R"(Some("c-bob"))");
}

TEST(RenderValue, ShowsListsInBrackets) {
    EXPECT_EQ(rendered(std::vector<std::string>{}), "[]");
    EXPECT_EQ(rendered(std::vector<std::string>{"shopify_customer_id"}), R"(["shopify_customer_id"])");
    EXPECT_EQ(rendered(std::vector<std::string>{"a", "", "b\\"}), R"(["a", "", "b\\"])");
    EXPECT_EQ(rendered(std::array{1, 2, 3}), "[1, 2, 3]");
    // The elements of std::vector<bool> are proxy objects and not bools, but must read as bools
    // do.
    EXPECT_EQ(rendered(std::vector<bool>{true, false}), "[true, false]");
    EXPECT_EQ(rendered(std::vector<std::optional<std::string>>{std::nullopt, "x"}), R"([None, Some("x")])");
    // Elements follow the same rules as values on their own, down through nested lists.
    EXPECT_EQ(rendered(std::vector<Maybe>{Maybe{"y"}, Maybe{}}), R"([Some("y"), None])");
    EXPECT_EQ(rendered(std::vector<std::vector<int>>{{1}, {}, {2, 3}}), "[[1], [], [2, 3]]");
}

// Two calls in a row put nothing between their texts, so separators are up to the caller.
TEST(RenderValue, AppendsToWhatIsThere) {
    std::string out = "left: ";
    harness::render_value(out, std::vector<int>{4});
    harness::render_value(out, 5);
    EXPECT_EQ(out, "left: [4]5");
}

}  // namespace

namespace render_kinds {

// The value is shown as a number after the qualified type name, although its underlying type is a
// character type.
enum class Currency : std::uint8_t { eur = 1, usd = 2 };
// An unscoped enum converts to int by itself, but must still be shown with its type name; the
// negative value checks the sign.
enum Signed : int { below = -3 };
// Has no operator<<, no harness_render and no known shape, so only its type name and {?} can be
// shown.
struct Money {
    int cents;
};
struct Streamed {
    int id;
};
// Declared in the type's own namespace, where argument-dependent lookup finds it from within
// harness.
std::ostream& operator<<(std::ostream& out, const Streamed& value) { return out << "Streamed#" << value.id; }
// Reachable by structured bindings through a member get, not through std::get.
struct Span {
    int from;
    int to;
    template <std::size_t I>
    [[nodiscard]] int get() const {
        return I == 0 ? from : to;
    }
    friend bool operator==(const Span&, const Span&) = default;
};
// Wins over the tuple shape: Span{1, 3} is shown as 1..3 and not as (1, 3).
std::ostream& operator<<(std::ostream& out, const Span& value) { return out << value.from << ".." << value.to; }
// Both ways to show it: the customization point wins.
struct Customized {
    int id;
};
// Here only to be passed over; its text would show up if the stream operator were tried before
// harness_render.
std::ostream& operator<<(std::ostream& out, const Customized&) { return out << "not this"; }
std::string harness_render(const Customized& value) { return "Customized<" + std::to_string(value.id) + ">"; }

}  // namespace render_kinds

// Gives Span the shape of a tuple with two elements. Specializations must come before the first
// use that needs them, so these stand ahead of the test that renders a Span.
template <>
struct std::tuple_size<render_kinds::Span> : std::integral_constant<std::size_t, 2> {};
template <std::size_t I>
struct std::tuple_element<I, render_kinds::Span> {
    using type = int;
};

namespace {

TEST(RenderValue, ShowsEachKindOfValue) {
    using namespace render_kinds;
    // Exists for its address, which differs from run to run; the table therefore compares just the
    // 0x in front.
    const int number = 1;
    const char* const null_text = nullptr;
    const void* const null_address = nullptr;
    struct Case {
        const char* what;
        std::string shown;
        std::string_view expected;
    };
    const Case cases[] = {
        {"char", rendered('a'), "'a'"},
        {"quote char", rendered('\''), R"('\'')"},
        {"control char", rendered('\x01'), R"('\x01')"},
        {"line break char", rendered('\n'), R"('\n')"},
        {"wide char", rendered(L'a'), "'a'"},
        {"wide quote", rendered(L'\''), R"('\'')"},
        {"UTF-8 char", rendered(u8'a'), "'a'"},
        {"UTF-8 byte above ASCII", rendered(char8_t{0xC3}), R"('\xc3')"},
        {"UTF-16 char", rendered(u'\u00e9'), "'\xC3\xA9'"},
        {"UTF-16 surrogate", rendered(char16_t{0xD800}), R"('\u{d800}')"},
        {"UTF-32 char", rendered(U'\U0001F600'), "'\xF0\x9F\x98\x80'"},
        {"UTF-32 line break", rendered(U'\n'), R"('\n')"},
        {"UTF-32 delete", rendered(U'\x7f'), R"('\x7f')"},
        {"UTF-32 past U+10FFFF", rendered(char32_t{0x110000}), R"('\u{110000}')"},
        {"signed char", rendered(static_cast<signed char>(-5)), "-5"},
        {"unsigned char", rendered(static_cast<unsigned char>(65)), "65"},
        {"double", rendered(0.1), "0.1"},
        {"float", rendered(2.5F), "2.5"},
        {"large double", rendered(1e300), "1e+300"},
        {"scoped enum", rendered(Currency::usd), "render_kinds::Currency(2)"},
        {"plain enum", rendered(below), "render_kinds::Signed(-3)"},
        {"null text", rendered(null_text), "nullptr"},
        {"nullptr", rendered(nullptr), "nullptr"},
        {"null pointer", rendered(null_address), "nullptr"},
        {"nullopt", rendered(std::nullopt), "None"},
        {"pair", rendered(std::pair{1, std::string("a")}), R"((1, "a"))"},
        {"tuple", rendered(std::tuple{true, 'x', 2.5}), "(true, 'x', 2.5)"},
        {"empty tuple", rendered(std::tuple<>{}), "()"},
        {"map entries", rendered(std::vector<std::pair<std::string, int>>{{"k", 1}}), R"([("k", 1)])"},
        {"streamed", rendered(Streamed{4}), "Streamed#4"},
        {"customized", rendered(Customized{7}), "Customized<7>"},
        {"customized in a list", rendered(std::vector<Customized>{{1}}), "[Customized<1>]"},
        {"unknown type", rendered(Money{5}), "render_kinds::Money{?}"},
        // A range of its own type, shown through its operator<<.
        {"file system path", rendered(std::filesystem::path("a/b")), R"("a/b")"},
        {"tuple-like of its own", rendered(Span{1, 3}), "1..3"},
        {"address", rendered(&number).substr(0, 2), "0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shown, c.expected);
    }
}

TEST(RenderValue, ShowsAnAddressInHexadecimal) {
    std::string out;
    // Lowercase digits without padding to the width of a pointer.
    harness::render_address(out, 0xBEEF);
    EXPECT_EQ(out, "0xbeef");
}

TEST(RenderValue, ShowsFloatingPointAsTheShortestTextThatReadsBack) {
    for (const double value : {0.1, 1.0 / 3.0, -2.5e-300, 123456789.125}) {
        // Exact equality is meant: the text must read back as the very same double, not one close
        // to it.
        EXPECT_EQ(std::stod(rendered(value)), value) << rendered(value);
    }
    // Reading back alone would also accept more digits, such as 0.33333333333333331; this pins the
    // shortest text.
    EXPECT_EQ(rendered(1.0 / 3.0), "0.3333333333333333");
}

}  // namespace
