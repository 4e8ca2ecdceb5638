/*
 * Registers one test for each type in a macro's list and checks the names, bodies, attributes and
 * positions that result. A type arrives by two ways: as written text in the test's name, and as
 * `TestType` in the body. The recording bodies turn the type back into text through `spelled` and
 * append it to `types_seen`, so calling a test by name and reading that vector shows whether the
 * two agree.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/name_position.hpp"
#include "harness/checks.hpp"
#include "harness/test.hpp"
#include "support/embedded_line.hpp"
#include "support/registered_tests.hpp"

namespace {

// The types that the bodies ran with, in order.
std::vector<std::string> types_seen;

// The fallback for types without a specialisation. A type added to a list whose body records it
// needs its own specialisation below, or it is seen as "another type".
template <class Type>
constexpr std::string_view spelled = "another type";
template <>
constexpr std::string_view spelled<int> = "int";
template <>
constexpr std::string_view spelled<std::string> = "std::string";
template <>
constexpr std::string_view spelled<std::map<int, long>> = "std::map<int, long>";
template <>
constexpr std::string_view spelled<unsigned long> = "unsigned long";
template <>
constexpr std::string_view spelled<short> = "short";
template <>
constexpr std::string_view spelled<long long> = "long long";

}  // namespace

// Written with the spaces of a hurried hand, which the names leave out.
const std::size_t holds_line = harness::SourcePosition::current().line() + 1;
// The parentheses around the list hold it together as one macro argument: the preprocessor splits
// at commas inside angle brackets, but not inside parentheses.
HARNESS_TEST_TYPES(holds, (int, std::string, std::map<int, long>, unsigned long),
                   harness::kind(harness::TestKind::unit), harness::ignored("later")) {
    types_seen.emplace_back(spelled<TestType>);
}
// Checks its value itself and records nothing in `types_seen`.
HARNESS_TEST_TYPES(pairs, (std::pair<int, char>)) {
    const TestType pair{1, 'a'};
    CHECK_EQ(pair.second, 'a');
}

// One list that two tests share, given by a macro, as is a type in it.
#define WIDEST_INTEGER long long
// Brings its own parentheses, so the tests name it without any. Their names hold `long long`, not
// `WIDEST_INTEGER`, so both macros must be expanded before the list is turned into text.
#define INTEGERS (short, WIDEST_INTEGER)
HARNESS_TEST_TYPES(widens, INTEGERS) { types_seen.emplace_back(spelled<TestType>); }
HARNESS_TEST_TYPES(narrows, INTEGERS) { types_seen.emplace_back(spelled<TestType>); }

namespace {

using harness::TestDescriptor;

// The table is sorted by the full name, so `long long` precedes `short` although the list gives
// them the other way round.
TEST(TypedTests, AreNamedAfterTheirTypesAsWritten) {
    EXPECT_EQ(names_of(harness::TestRegistration::all()),
              (std::vector<std::string>{"holds<int>", "holds<std::map<int, long>>", "holds<std::string>",
                                        "holds<unsigned long>", "narrows<long long>", "narrows<short>",
                                        "pairs<std::pair<int, char>>", "widens<long long>", "widens<short>"}));
}

TEST(TypedTests, EachRunsTheBodyWithItsType) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    types_seen.clear();
    for (const std::string_view name :
         {"holds<unsigned long>", "holds<std::map<int, long>>", "holds<int>", "holds<std::string>",
          "pairs<std::pair<int, char>>", "widens<long long>", "widens<short>", "narrows<short>"}) {
        // The `holds` tests are marked as ignored, yet `call()` still runs their bodies: the mark
        // is for whoever selects the tests.
        EXPECT_TRUE(named(tests, name).call().succeeded()) << name;
    }
    // Seven entries for eight calls, as the body of `pairs` adds none.
    EXPECT_EQ(types_seen, (std::vector<std::string>{"unsigned long", "std::map<int, long>", "int", "std::string",
                                                    "long long", "short", "short"}));
}

TEST(TypedTests, EachHasTheAttributesAndStandsWhereTheMacroNamesIt) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    const std::string_view line = embedded_line(harness::SourcePosition::current().file_name(), holds_line);
    // From the offset of the bracket, one step reaches the name and one more makes the column
    // count from 1: offset 18 gives column 20, and the end column is 25. The comma in the searched
    // text rules out longer names that start with `holds`.
    const std::size_t column = line.find("(holds,") + 2;
    for (const std::string_view name : {"holds<int>", "holds<std::map<int, long>>"}) {
        SCOPED_TRACE(name);
        const TestDescriptor& test = named(tests, name);
        EXPECT_TRUE(test.ignore);
        EXPECT_EQ(test.ignore_message, "later");
        EXPECT_EQ(test.test_type, harness::TestKind::unit);
        // Where the name stands: clang gives the macro the line where its
        // arguments end.
        const std::optional<harness::NamePosition> found = harness::find_name_position(test);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->line, holds_line);
        EXPECT_EQ(found->start_column, column);
        EXPECT_EQ(found->end_column, column + std::string_view("holds").size());
    }
    // Attributes stay with the macro that lists them; `pairs` gives none.
    EXPECT_FALSE(named(tests, "pairs<std::pair<int, char>>").ignore);
}

}  // namespace
