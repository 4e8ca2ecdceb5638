/*
 * Checks that the text between a call's parentheses is recovered from source by position, and that
 * such text is split at its top-level commas. The first tables go through expect_cases to
 * call_arguments_at; the later ones hand argument text straight to call_expressions. Many rows are
 * traps, where a simpler scan would stop at a wrong parenthesis, quote or comma. In both groups
 * std::nullopt means that nothing could be read, which differs from an empty result. The rows
 * share no state, so their order is free.
 */
#include "checks/call_arguments.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using harness::call_arguments_at;
using namespace std::string_view_literals;

// One row: where to look in the source, and the text that must come back. Line and column count
// from 1. An expected "" demands a call without arguments, while std::nullopt demands that no call
// be found.
struct CallCase {
    const char* what;
    std::string_view source;
    std::size_t line;
    std::size_t column;
    std::optional<std::string_view> expected;
};

void expect_cases(std::initializer_list<CallCase> cases) {
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> found = call_arguments_at(c.source, c.line, c.column);
        if (c.expected) {
            // Comparing whole optionals makes an absent result fail the row; dereferencing it
            // first would be undefined behaviour.
            EXPECT_EQ(found, std::optional<std::string>(*c.expected));
        } else {
            EXPECT_EQ(found, std::nullopt);
        }
    }
}

TEST(CallArguments, FindsTheCallAtTheGivenLineAndColumn) {
    expect_cases({
        {"plain call", "CHECK(a == b);", 1, 1, "a == b"},
        {"indented", "    CHECK(x);", 1, 5, "x"},
        {"later line", "first();\nsecond();\n  CHECK(y > 0);\nlast();", 3, 3, "y > 0"},
        {"second call of a line", "f(a); CHECK(b);", 1, 7, "b"},
        {"line ends in CR LF", "a();\r\nCHECK(z);\r\n", 2, 1, "z"},
        // Columns count bytes: the two-byte letter takes two.
        {"non-ASCII before the name", "/* \xC3\xA9 */ CHECK(x)", 1, 10, "x"},
        {"empty arguments", "CHECK()", 1, 1, ""},
        {"blank between name and parenthesis", "CHECK  (a)", 1, 1, "a"},
        {"comment between name and parenthesis", "CHECK /* why */ (a)", 1, 1, "a"},
        {"line break between name and parenthesis", "CHECK\n    (a)", 1, 1, "a"},
    });
}

// Depth decides the end. In the first row it rises to 3 at (b), is back to 1 after g(), and
// reaches 0 at the next parenthesis, which leaves out && h(c). Stopping at the first closing
// parenthesis would give f(a, (b instead.
TEST(CallArguments, KeepsNestedParenthesesAndStopsAtTheMatchingOne) {
    expect_cases({
        {"nested calls", "CHECK(f(a, (b)) == g()) && h(c)", 1, 1, "f(a, (b)) == g()"},
        {"deep nesting", "CHECK(((x)))", 1, 1, "((x))"},
        {"method chain", "CHECK(linked[0].shopify_customer_id.is_none());", 1, 1,
         "linked[0].shopify_customer_id.is_none()"},
    });
}

// Parentheses inside literals must not change the depth, so each literal has to end exactly where
// the language ends it. Were the second backslash of "\\" taken to escape the quote, the string
// would run on to the next quote and the result would be cut to s == "\\" && t == ". Read as a raw
// string, BAR"(" would look for )" and never find it.
TEST(CallArguments, CopiesLiteralsAsWritten) {
    // The outer delimiter x is needed where a source itself holds )", which would end a literal
    // opened with R"( too early.
    expect_cases({
        {"parentheses in a string", R"(CHECK(s == ")("))", 1, 1, R"(s == ")(")"},
        {"escaped quote in a string", R"(CHECK(s == "a\")b"))", 1, 1, R"(s == "a\")b")"},
        {"escaped backslash ends a string", R"x(CHECK(s == "\\" && t == ")"))x", 1, 1, R"x(s == "\\" && t == ")")x"},
        {"blanks and comment marks in a string", R"(CHECK(s == "a  /* b */ // c"))", 1, 1, R"(s == "a  /* b */ // c")"},
        {"parenthesis as a character", "CHECK(c == ')')", 1, 1, "c == ')'"},
        {"escaped quote as a character", R"(CHECK(c == '\'' || c == '('))", 1, 1, R"(c == '\'' || c == '(')"},
        {"escaped backslash as a character", R"(CHECK(c == '\\' || d == ')'))", 1, 1, R"(c == '\\' || d == ')')"},
        {"prefixed character", "CHECK(c == L')')", 1, 1, "c == L')'"},
        {"character after a number", "CHECK(f(1, ')'))", 1, 1, "f(1, ')')"},
        {"raw string with a quote inside", R"x(CHECK(s == R"(a")b)"))x", 1, 1, R"x(s == R"(a")b)")x"},
        {"raw string with a delimiter", R"x(CHECK(s == R"d()")d"))x", 1, 1, R"x(s == R"d()")d")x"},
        {"prefixed raw string", R"x(CHECK(s == u8R"(")"))x", 1, 1, R"x(s == u8R"(")")x"},
        // The text of a raw string keeps its line breaks and blanks.
        {"raw string over two lines", "CHECK(s == R\"(a\n  b)\")", 1, 1, "s == R\"(a\n  b)\""},
        // A name merely ending in R before a quote is no raw prefix.
        {"name ending in R", R"(CHECK(BAR"(" == s))", 1, 1, R"(BAR"(" == s)"},
    });
}

// Read as plain strings, these would end at their second quote, and with the
// delimiter left out at their first `)"`: either cuts the condition short.
TEST(CallArguments, CopiesRawStringsOfEveryPrefixWhole) {
    // Read as a plain string, LR"(a")b)" ends after a, and the result is s == LR"(a". With the
    // delimiter ignored, LR"d(a)"b)d" ends at a)" and the result is s == LR"d(a)"b. The rows
    // without a raw prefix are the reverse: a raw reading would look for an opening parenthesis
    // after the quote, and none follows.
    expect_cases({
        {"R", R"x(CHECK(s == R"(a")b)"))x", 1, 1, R"x(s == R"(a")b)")x"},
        {"R with a delimiter", R"x(CHECK(s == R"d(a)"b)d"))x", 1, 1, R"x(s == R"d(a)"b)d")x"},
        {"LR", R"x(CHECK(s == LR"(a")b)"))x", 1, 1, R"x(s == LR"(a")b)")x"},
        {"LR with a delimiter", R"x(CHECK(s == LR"d(a)"b)d"))x", 1, 1, R"x(s == LR"d(a)"b)d")x"},
        {"uR", R"x(CHECK(s == uR"(a")b)"))x", 1, 1, R"x(s == uR"(a")b)")x"},
        {"uR with a delimiter", R"x(CHECK(s == uR"d(a)"b)d"))x", 1, 1, R"x(s == uR"d(a)"b)d")x"},
        {"UR", R"x(CHECK(s == UR"(a")b)"))x", 1, 1, R"x(s == UR"(a")b)")x"},
        {"UR with a delimiter", R"x(CHECK(s == UR"d(a)"b)d"))x", 1, 1, R"x(s == UR"d(a)"b)d")x"},
        {"u8R", R"x(CHECK(s == u8R"(a")b)"))x", 1, 1, R"x(s == u8R"(a")b)")x"},
        {"u8R with a delimiter", R"x(CHECK(s == u8R"d(a)"b)d"))x", 1, 1, R"x(s == u8R"d(a)"b)d")x"},
        {"delimiter of punctuation", R"x(CHECK(s == R"-_(a)-")-_"))x", 1, 1, R"x(s == R"-_(a)-")-_")x"},
        {"first of two raw strings", R"x(CHECK(R"(")" == R"d()d"))x", 1, 1, R"x(R"(")" == R"d()d")x"},
        // Their blanks and comment marks are text, kept as written.
        {"comment marks and blanks", R"x(CHECK(s == R"(a  /* b */ // c)"))x", 1, 1, R"x(s == R"(a  /* b */ // c)")x"},
        // An encoding prefix alone, or a name ending in one, makes no raw string.
        {"u8 without R", R"x(CHECK(s == u8")"))x", 1, 1, R"x(s == u8")")x"},
        {"L without R", R"x(CHECK(s == L")"))x", 1, 1, R"x(s == L")")x"},
        {"name ending in u8R", R"x(CHECK(xu8R")" == s))x", 1, 1, R"x(xu8R")" == s)x"},
    });
}

TEST(CallArguments, CollapsesCommentsAndWhiteSpaceToSingleSpaces) {
    expect_cases({
        {"trimmed ends", "CHECK(  a  )", 1, 1, "a"},
        {"runs of blanks and tabs", "CHECK(a \t  ==\t b)", 1, 1, "a == b"},
        {"no blank where none was", "CHECK(a==b)", 1, 1, "a==b"},
        {"block comment", "CHECK(a /* ) */ == b)", 1, 1, "a == b"},
        {"block comment between tokens", "CHECK(a/**/b)", 1, 1, "a b"},
        {"line comment", "CHECK(a // )\n      == b)", 1, 1, "a == b"},
        {"several lines", "CHECK(\n    values.size() ==  // the count\n\n    4\n)", 1, 1, "values.size() == 4"},
        {"comment at the ends", "CHECK(/* x */ a /* y */)", 1, 1, "a"},
        {"line continuation", "CHECK(a \\\n == b)", 1, 1, "a == b"},
    });
}

// An apostrophe inside a number opens no character literal. In the last row it would otherwise
// pair with the one before the final literal's parenthesis, hide the end of f2's call and leave a
// literal open, so nothing would be found. The hexadecimal row has a letter before the apostrophe,
// so looking for a decimal digit there is not enough.
TEST(CallArguments, KeepsDigitSeparatorsInNumbers) {
    expect_cases({
        {"decimal", "CHECK(n == 1'000)", 1, 1, "n == 1'000"},
        {"followed by a character", "CHECK(n == 1'000'000 && c == ')')", 1, 1, "n == 1'000'000 && c == ')'"},
        {"hexadecimal", "CHECK(n == 0xFF'FF)", 1, 1, "n == 0xFF'FF"},
        {"floating", "CHECK(x < 1'000.5e+1'0)", 1, 1, "x < 1'000.5e+1'0"},
        {"after a name with digits", "CHECK(f2(1'0) == ')')", 1, 1, "f2(1'0) == ')'"},
    });
}

// The position must be the name's own: there is no search forward, so a blank one column before
// CHECK finds nothing. Between name and parenthesis only white space and comments may stand.
TEST(CallArguments, IsAbsentWhereNoNameAndParenthesisStand) {
    expect_cases({
        {"at the parenthesis", "CHECK(a)", 1, 6, std::nullopt},
        {"at a blank", " CHECK(a)", 1, 1, std::nullopt},
        {"at a number", "1(a)", 1, 1, std::nullopt},
        {"at an operator", "+f(a)", 1, 1, std::nullopt},
        {"name without parenthesis", "CHECK;", 1, 1, std::nullopt},
        {"name followed by another name", "CHECK x(a)", 1, 1, std::nullopt},
        {"name at the end", "CHECK", 1, 1, std::nullopt},
        {"name followed by blanks only", "CHECK  \n  ", 1, 1, std::nullopt},
    });
}

TEST(CallArguments, IsAbsentOutsideTheSource) {
    expect_cases({
        {"line 0", "CHECK(a)", 0, 1, std::nullopt},
        {"column 0", "CHECK(a)", 1, 0, std::nullopt},
        {"line past the end", "CHECK(a)\n", 3, 1, std::nullopt},
        {"line past the end without final line break", "a\nb", 3, 1, std::nullopt},
        {"column past the line's end", "CHECK(a)\nCHECK(b)", 1, 9, std::nullopt},
        {"column far past the line's end", "ab\nCHECK(b)", 1, 5, std::nullopt},
        {"empty source", "", 1, 1, std::nullopt},
        {"empty line", "\nCHECK(a)", 1, 1, std::nullopt},
    });
}

// Input that ends early gives no partial text. A plain string may not cross a line break, unlike a
// raw one, and R"d( is closed only by )d", not by )". In the last row the escaped character would
// lie past the end of the source, where nothing may be read.
TEST(CallArguments, IsAbsentForUnterminatedInput) {
    expect_cases({
        {"open parenthesis", "CHECK(a", 1, 1, std::nullopt},
        {"open nested parenthesis", "CHECK(f(a)", 1, 1, std::nullopt},
        {"open string", R"(CHECK(s == ")", 1, 1, std::nullopt},
        {"string ended by a line break", "CHECK(s == \"a\nb\")", 1, 1, std::nullopt},
        {"open character", "CHECK(c == ')", 1, 1, std::nullopt},
        {"open block comment", "CHECK(a /* b)", 1, 1, std::nullopt},
        {"open block comment before the parenthesis", "CHECK /* (a)", 1, 1, std::nullopt},
        {"line comment to the end", "CHECK(a // b)", 1, 1, std::nullopt},
        {"raw string without its closing delimiter", R"x(CHECK(R"d(a)"))x", 1, 1, std::nullopt},
        {"raw string without its parenthesis", R"(CHECK(R"abc))", 1, 1, std::nullopt},
        {"trailing backslash in a string", "CHECK(s == \"\\", 1, 1, std::nullopt},
    });
}

}  // namespace

namespace {

// A comma separates only outside brackets, literals and comments, and each piece loses its outer
// blanks and comments. Angle brackets do not nest, so f<a, b>(), c gives three pieces. Empty text
// gives one empty piece, not an empty list.
TEST(CallExpressions, SplitAtTheCommasThatSeparateAFunctionsArguments) {
    struct Case {
        const char* what;
        std::string_view arguments;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one", "f()", {"f()"}},
        {"two", "totals(order), 7", {"totals(order)", "7"}},
        {"three, blanks trimmed", " a ,b , c ", {"a", "b", "c"}},
        {"nested call", "g(1, 2), h", {"g(1, 2)", "h"}},
        // Unlike the preprocessor's arguments, braces and brackets hold theirs.
        {"braced list", "std::vector<int>{1, 2}, v", {"std::vector<int>{1, 2}", "v"}},
        {"lambda capture", "[a, b] { return a; }(), 1", {"[a, b] { return a; }()", "1"}},
        {"commas in literals", "s(\",\"), ',' , \"a,b\"", {"s(\",\")", "','", "\"a,b\""}},
        {"raw string", "R\"(,)\", x", {"R\"(,)\"", "x"}},
        {"digit separator", "1'000, 2", {"1'000", "2"}},
        {"comment and blanks", "a /* , */ ,  b", {"a", "b"}},
        // Nothing tells a template's comma from one between two comparisons.
        {"template arguments", "f<a, b>(), c", {"f<a", "b>()", "c"}},
        {"empty", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An absent result equals no list, not even {""}, so it fails the row.
        EXPECT_EQ(harness::call_expressions(c.arguments), c.expected);
    }
}

// One bad spot makes the whole result absent: "a), b" does not yield the pieces around its comma,
// since the parenthesis closes nothing that was opened.
TEST(CallExpressions, AreAbsentForUnbalancedOrUnterminatedText) {
    for (const std::string_view arguments : {"a), b"sv, "\"open, b"sv, "a /* b"sv}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(harness::call_expressions(arguments), std::nullopt);
    }
}

}  // namespace
