/*
 * Registers tests through the macros inside named, nested, anonymous and inline namespaces, then
 * checks what the registration table says of them: full names, bodies, kinds and source positions.
 * The registered bodies append to `ran`, so a check that calls descriptors by name can compare
 * that vector with its own calls. The name check compares the whole table, so a macro test added
 * here needs its name in the expected list as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

// What the bodies did, in the order they ran.
std::vector<std::string> ran;

const int cents[] = {1, 2};

struct Ledger {
    int balance = 3;
};

}  // namespace

// Tests of one name in two namespaces.
namespace money::parse {
// Reads the line above the macro, hence the `+ 1`. The two lines must stay adjacent, or the
// position check looks at the wrong line.
const std::size_t parse_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST(accepts_cents, harness::kind(harness::TestKind::unit)) { ran.emplace_back("parse"); }
HARNESS_TEST_ROWS(amounts, cents)(const int& amount) { ran.push_back("row " + std::to_string(amount)); }
// The body reads `balance` as a member of the fixture, so a recorded "balance 3" shows that a
// `Ledger` was built with its default initialiser.
HARNESS_TEST_FIXTURE(Ledger, opens_with_a_balance) { ran.push_back("balance " + std::to_string(balance)); }
const std::size_t sizes_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST_TYPES(sizes, (char, std::string)) { ran.push_back("size " + std::to_string(sizeof(TestType))); }
}  // namespace money::parse

namespace money {
namespace format {
// Shares its base name with the test in `money::parse` but records other text and gives no kind,
// so the checks can tell which of the two a descriptor leads to.
HARNESS_TEST(accepts_cents) { ran.emplace_back("format"); }
}  // namespace format

// Anonymous namespaces are left out of the names, wherever they stand.
namespace {
namespace deep {
HARNESS_TEST(below_an_anonymous_one) {}
}  // namespace deep
}  // namespace

// GCC names inline namespaces, as its __PRETTY_FUNCTION__ does; clang's leaves them out.
inline namespace v2 {
HARNESS_TEST(in_an_inline_one) {}
}  // namespace v2
}  // namespace money

namespace {
HARNESS_TEST(in_an_anonymous_one) {}
}  // namespace

HARNESS_TEST(in_the_global_namespace) {}

namespace {

using harness::TestDescriptor;

#if defined(__clang__)
constexpr std::string_view inline_test = "money::in_an_inline_one";
#else
constexpr std::string_view inline_test = "money::v2::in_an_inline_one";
#endif

TEST(NamespacedTests, AreNamedWithTheirNamedNamespaces) {
    std::vector<std::string> expected{"in_an_anonymous_one",
                                      "in_the_global_namespace",
                                      "money::deep::below_an_anonymous_one",
                                      "money::format::accepts_cents",
                                      "money::parse::accepts_cents",
                                      "money::parse::amounts::1",
                                      "money::parse::amounts::2",
                                      "money::parse::opens_with_a_balance",
                                      "money::parse::sizes<char>",
                                      "money::parse::sizes<std::string>",
                                      std::string(inline_test)};
    // The inline namespace's test has no fixed place: `money::in_an_inline_one` sorts before
    // `money::parse`, `money::v2::in_an_inline_one` after it.
    std::ranges::sort(expected);
    EXPECT_EQ(names_of(harness::TestRegistration::all()), expected);
}

TEST(NamespacedTests, OfOneNameInTwoNamespacesAreTwoTestsEachWithItsBody) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    EXPECT_EQ(harness::table_fault(tests), std::nullopt);
    // Every body in this file writes to the same vector, so it is emptied before the calls that
    // are compared.
    ran.clear();
    for (const std::string_view name :
         {"money::format::accepts_cents", "money::parse::accepts_cents", "money::parse::amounts::2",
          "money::parse::opens_with_a_balance", "money::parse::sizes<char>", "money::parse::sizes<std::string>"}) {
        EXPECT_TRUE(named(tests, name).call().succeeded()) << name;
    }
    // `amounts::1` is not called, so no "row 1" appears. A char has size 1 by definition, while
    // the size of std::string depends on the library and is worked out here.
    EXPECT_EQ(ran, (std::vector<std::string>{"format", "parse", "row 2", "balance 3", "size 1",
                                             "size " + std::to_string(sizeof(std::string))}));
    EXPECT_EQ(named(tests, "money::parse::accepts_cents").test_type, harness::TestKind::unit);
    EXPECT_EQ(named(tests, "money::format::accepts_cents").test_type, harness::TestKind::unknown);
}

TEST(NamespacedTests, StandWhereTheirMacroWritesTheirName) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    struct Case {
        std::string_view name;
        std::size_t line;
        std::string_view written;
    };
    for (const Case& c : {Case{"money::parse::accepts_cents", money::parse::parse_line, "accepts_cents"},
                          Case{"money::parse::sizes<std::string>", money::parse::sizes_line, "sizes"}}) {
        SCOPED_TRACE(c.name);
        const TestDescriptor& test = named(tests, c.name);
        // A wrong line ends the test here, as the column below is taken from the text of `c.line`.
        ASSERT_EQ(test.start_line, c.line);
        const std::optional<harness::NamePosition> found = harness::find_name_position(test);
        ASSERT_TRUE(found.has_value());
        // `find` gives the zero-based offset of the bracket; one more reaches the name and another
        // makes the column count from 1. In `HARNESS_TEST(accepts_cents` the bracket is at offset
        // 12, so the name starts in column 14 and its end column, one past the last character, is
        // 27.
        const std::size_t column =
            embedded_line(harness::SourcePosition::current().file_name(), c.line).find("(" + std::string(c.written)) +
            2;
        EXPECT_EQ(found->line, c.line);
        EXPECT_EQ(found->start_column, column);
        EXPECT_EQ(found->end_column, column + c.written.size());
    }
}

}  // namespace
