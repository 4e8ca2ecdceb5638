#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/name_position.hpp"
#include "harness/test.hpp"
#include "selection/selection.hpp"
#include "support/embedded_line.hpp"
#include "support/registered_tests.hpp"

namespace {

// What the row bodies were given, in the order they ran.
std::vector<std::string> rows_seen;

struct Conversion {
    int from;
    const char* to;
};
// A view is a label too: a std::string is made from it.
std::string_view harness_label(const Conversion& conversion) { return conversion.to; }
const std::array<Conversion, 2> conversions{{{1, "one"}, {2, "two"}}};

// Text rows label themselves; an empty label and control characters must
// not break a listing.
constexpr std::string_view words[] = {"beta", "", "line\nend\t\x01"};
const long amounts[] = {7, -3};
enum class Colour { green, red };
const Colour colours[] = {Colour::red, Colour::green};
// Rows of one label are numbered among themselves; a numbered name that
// another row has already is a test registered twice.
const int repeated[] = {4, 5, 4};
constexpr std::string_view collisions[] = {"a", "a::1", "a"};
// Other rows label themselves as a check shows them, unless they show only
// as a placeholder.
const double rates[] = {0.5, 1.25};
struct Plain {
    int value;
};
const Plain plains[] = {{1}, {2}};

}  // namespace

const std::size_t conversions_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST_ROWS(converts, conversions, harness::kind(harness::TestKind::unit), harness::ignored("later"))
(const Conversion& row) { rows_seen.emplace_back(row.to); }
const std::size_t words_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST_ROWS(spells, words)(const std::string_view& word) { rows_seen.emplace_back(word); }
HARNESS_TEST_ROWS(adds, amounts)(const long& amount) { rows_seen.push_back(std::to_string(amount)); }
HARNESS_TEST_ROWS(paints, colours)(const Colour& colour) {
    rows_seen.emplace_back(colour == Colour::red ? "red" : "green");
}
HARNESS_TEST_ROWS(repeats, repeated)(const int& row) { rows_seen.push_back(std::to_string(row)); }
const std::size_t collisions_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST_ROWS(collides, collisions)(const std::string_view& /*row*/) {}
HARNESS_TEST_ROWS(rates, rates)(const double& /*row*/) {}
HARNESS_TEST_ROWS(plain, plains)(const Plain& /*row*/) {}

namespace {

using harness::TestDescriptor;

TEST(RowTests, AreNamedAfterTheirLabelsInNameOrder) {
    EXPECT_EQ(
        names_of(harness::TestRegistration::all()),
        (std::vector<std::string>{"adds::-3", "adds::7", "collides::a::1", "collides::a::1", "collides::a::2",
                                  "converts::one", "converts::two", "paints::Colour(0)", "paints::Colour(1)",
                                  "plain::0", "plain::1", "rates::0.5", "rates::1.25", "repeats::4::1", "repeats::4::2",
                                  "repeats::5", "spells::1", "spells::beta", "spells::line\\nend\\t\\x01"}));
}

TEST(RowTests, ANumberedLabelThatIsTakenIsATestRegisteredTwice) {
    const std::string position = "at " + harness::source_path() + ":" + std::to_string(collisions_line);
    EXPECT_EQ(harness::table_fault(harness::TestRegistration::all()),
              "the test `collides::a::1` is registered twice: " + position + " and " + position);
}

TEST(RowTests, EachRunsItsOwnRow) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    rows_seen.clear();
    for (const std::string_view name : {"converts::two", "converts::one", "spells::line\\nend\\t\\x01", "spells::1",
                                        "adds::-3", "paints::Colour(0)", "repeats::4::2", "repeats::5"}) {
        const TestDescriptor& test = named(tests, name);
        // One function runs every row of a table, given its index.
        EXPECT_EQ(test.function, nullptr) << name;
        EXPECT_TRUE(test.call().succeeded()) << name;
    }
    EXPECT_EQ(rows_seen, (std::vector<std::string>{"two", "one", "line\nend\t\x01", "", "-3", "green", "4", "5"}));
    EXPECT_EQ(named(tests, "repeats::4::1").row, 0U);
    EXPECT_EQ(named(tests, "repeats::4::2").row, 2U);
}

TEST(RowTests, EachHasTheAttributes) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    for (const std::string_view name : {"converts::one", "converts::two"}) {
        const TestDescriptor& test = named(tests, name);
        EXPECT_TRUE(test.ignore) << name;
        EXPECT_EQ(test.ignore_message, "later") << name;
        EXPECT_EQ(test.test_type, harness::TestKind::unit) << name;
    }
    const TestDescriptor& plain = named(tests, "spells::beta");
    EXPECT_FALSE(plain.ignore);
    EXPECT_EQ(plain.test_type, harness::TestKind::unknown);
}

// Where `base` is written on the line, from the embedded text itself.
harness::NamePosition where_written(std::size_t line, std::string_view base) {
    const std::string_view text = embedded_line(harness::SourcePosition::current().file_name(), line);
    const std::size_t start = text.find("(" + std::string(base) + ",") + 1;
    return {line, start + 1, start + 1 + base.size()};
}

TEST(RowTests, StandOnTheLineAndColumnsOfTheirBaseName) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    struct Case {
        std::string_view name;
        std::string_view base;
        std::size_t line;
    };
    // None of the labels stands on its test's line; "one" and "two" do on
    // another line of this file.
    for (const Case& row :
         {Case{"converts::one", "converts", conversions_line}, Case{"converts::two", "converts", conversions_line},
          Case{"spells::1", "spells", words_line}, Case{"spells::line\\nend\\t\\x01", "spells", words_line}}) {
        SCOPED_TRACE(row.name);
        const TestDescriptor& test = named(tests, row.name);
        EXPECT_EQ(test.start_line, row.line);
        EXPECT_EQ(test.end_line, row.line);
        const std::optional<harness::NamePosition> found = harness::find_name_position(test);
        ASSERT_TRUE(found.has_value());
        const harness::NamePosition expected = where_written(row.line, row.base);
        EXPECT_EQ(found->line, expected.line);
        EXPECT_EQ(found->start_column, expected.start_column);
        EXPECT_EQ(found->end_column, expected.end_column);
    }
}

}  // namespace
