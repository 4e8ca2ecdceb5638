/*
 * Feeds literal text to the functions that build test names and compares the results, without
 * registering tests through the macros. The checks go from the namespace prefix, cut out of a
 * function's spelled signature, to the name of one row, the numbering over a whole list of rows,
 * and the names of typed tests. As the signatures are literals, both compilers' spellings are
 * checked whichever compiler builds the tests.
 */
#include "selection/registered_names.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "harness/test.hpp"

namespace {

// The path keeps its trailing `::`, so a base name can follow directly, and is empty when no named
// namespace is left. Clang's `(anonymous namespace)` has a space inside it, so cutting the
// signature at its last space would lose the `money::` in front.
TEST(NamespacePath, NamesTheNamedNamespacesAsBothCompilersSpellThem) {
    struct Case {
        std::string_view declared_in;
        std::string_view path;
    };
    // GCC's spellings, then clang's; the struct's name holds no namespace.
    const Case cases[] = {
        {"static constexpr const char* money::harness_scope_of_t::declared_in()", "money::"},
        {"static const char* harness_scope_of_t::declared_in()", ""},
        {"static const char* money::harness_scope_of_t::declared_in()", "money::"},
        {"static const char* money::parse::harness_rows_of_t::declared_in()", "money::parse::"},
        {"static const char* {anonymous}::harness_scope_of_t::declared_in()", ""},
        {"static const char* money::{anonymous}::deep::harness_scope_of_t::declared_in()", "money::deep::"},
        {"static const char* {anonymous}::money::{anonymous}::harness_scope_of_t::declared_in()", "money::"},
        // GCC names inline namespaces, clang leaves them out.
        {"static const char* money::v2::harness_scope_of_t::declared_in()", "money::v2::"},
        {"static const char *harness_scope_of_t::declared_in()", ""},
        {"static const char *money::parse::harness_types_of_t::declared_in()", "money::parse::"},
        {"static const char *(anonymous namespace)::harness_scope_of_t::declared_in()", ""},
        {"static const char *money::(anonymous namespace)::deep::harness_scope_of_t::declared_in()", "money::deep::"},
        {"static const char *(anonymous namespace)::money::harness_scope_of_t::declared_in()", "money::"},
    };
    for (const Case& c : cases) EXPECT_EQ(harness::namespace_path(c.declared_in), c.path) << c.declared_in;
}

// Carriage return and newline become their letter escapes, other control characters `\x` and two
// hex digits, 0x7f included. Backslashes and the bytes of UTF-8 text pass unchanged. The index is
// used only when the label is empty.
TEST(RowTestName, EscapesControlCharactersAndFallsBackToTheIndex) {
    struct Case {
        std::string_view label;
        std::size_t index;
        std::string_view name;
    };
    // The label that begins with a zero byte needs its length of 4 spelled out, as a view made
    // from the bare literal would end at that byte and be empty.
    for (const Case& row :
         {Case{"plain text", 3, "base::plain text"}, Case{"", 12, "base::12"}, Case{"a\r\nb", 0, "base::a\\r\\nb"},
          Case{std::string_view("\0\x1f\x7f~", 4), 0, "base::\\x00\\x1f\\x7f~"},
          Case{"back\\slash \xc3\xa9", 0, "base::back\\slash \xc3\xa9"}}) {
        EXPECT_EQ(harness::row_test_name("base", row.label, row.index), row.name);
    }
}

// A label that occurs once stays bare; one that repeats gets a number from 1 in row order. In a,
// b, a, a, b, c the second `b` is row 4 but becomes `t::b::2`, and `c` gets no number.
TEST(RowTestNames, NumberEachLabelThatRepeatsAmongItsOwnRowsInOrder) {
    struct Case {
        std::vector<std::string> labels;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{}, {}},
        {{"a", "b"}, {"t::a", "t::b"}},
        {{"a", "b", "a", "a", "b", "c"}, {"t::a::1", "t::b::1", "t::a::2", "t::a::3", "t::b::2", "t::c"}},
        // Unlabelled rows are named by their index, which no label's rows count.
        {{"4", "5", "4", "", "", "4"}, {"t::4::1", "t::5", "t::4::2", "t::3", "t::4", "t::4::3"}},
        // Taken already: left to the table's check of names registered twice.
        {{"a", "a::1", "a"}, {"t::a::1", "t::a::1", "t::a::2"}},
        {{"1", ""}, {"t::1", "t::1"}},
    };
    // The function takes all labels at once because the first of a repeated label already needs
    // its `::1`, which only the later rows reveal.
    for (const Case& c : cases) EXPECT_EQ(harness::row_test_names("t", c.labels), c.names);
}

// Only commas outside nested brackets separate types, so `std::map<int,long>` stays whole. Names
// have one space after a comma and none around `*` or `>`, while the spaces within `unsigned long
// long` remain.
TEST(TypedTestNames, HoldEachTypeAsWrittenWithItsSpacesNormalised) {
    struct Case {
        std::string_view written;
        std::vector<std::string> names;
    };
    // A `>` inside parentheses closes no outer `<`: in `(3 > 2)>` only the last one ends the
    // template's list. The `>` of `->` is no closing bracket either.
    const Case cases[] = {
        {"(int)", {"sizes<int>"}},
        {"(int, long)", {"sizes<int>", "sizes<long>"}},
        {"(std::map<int,long>, std::pair<std::string, std::vector<int> >)",
         {"sizes<std::map<int, long>>", "sizes<std::pair<std::string, std::vector<int>>>"}},
        {"(unsigned long long, const char *, int (*)(int, char))",
         {"sizes<unsigned long long>", "sizes<const char*>", "sizes<int(*)(int, char)>"}},
        // Comparisons in parentheses, and the other brackets.
        {"(std::integral_constant<bool, (3 > 2)>, std::integral_constant<bool, (1 < 2)>, Fixed<Point{1,2}>, int[3])",
         {"sizes<std::integral_constant<bool, (3>2)>>", "sizes<std::integral_constant<bool, (1<2)>>",
          "sizes<Fixed<Point{1, 2}>>", "sizes<int[3]>"}},
        {"(decltype(std::declval<Point*>()->x), int)", {"sizes<decltype(std::declval<Point*>()->x)>", "sizes<int>"}},
        // A `<` that opens nothing hides the commas after it: one type where
        // the compiler sees two, which the macro refuses at compile time, as
        // it does brackets that close more than opened, or no list at all.
        {"(std::integral_constant<bool, 1 < 2>, long)", {"sizes<std::integral_constant<bool, 1<2>, long>"}},
        {"(int), long)", {}},
        {"int", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harness::typed_test_names("sizes", c.written), c.names) << c.written;
        // The count has to follow the same splitting as the names: for the list with `1 < 2` both
        // give one type, and for text without an opening bracket both give none.
        EXPECT_EQ(harness::written_type_count(c.written), c.names.size()) << c.written;
    }
}

}  // namespace
