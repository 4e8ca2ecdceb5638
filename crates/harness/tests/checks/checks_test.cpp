// Built as the executables whose reports are fixed are, without the
// expressions shown (CMakeLists.txt): the words `left` and `right`, and the
// positions inside a check's arguments their own. expect_test.cpp has the
// checks with their expressions.
// First, so that the harness leaves GoogleTest's EXPECT_ names as they are.
#include <gtest/gtest.h>

#include "harness/checks.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "execution/check_failure.hpp"
#include "execution/current_thread.hpp"
#include "support/embedded_line.hpp"
#include "support/test_platform.hpp"

namespace {

// The path as a report's heading spells it; report_at() compares it literally, so the text has to
// follow this file if it moves.
const std::string reported_file = native_path("crates/harness/tests/checks/checks_test.cpp");
// Ends in a newline of its own, because expect_report() appends it whole to a report that is
// already complete.
constexpr std::string_view hint =
    "note: set the environment variable HARNESS_BACKTRACE=1 to see a stack backtrace of a failed check\n";

// How a body run as a test ended.
struct Ending {
    // The message of the failed check; absent when the body returned.
    std::optional<std::string> message;
    // The reports of the failed checks in order, with the hint after the first one if that was the
    // first of the process; empty when no check failed.
    std::string output;
};

// Calls the body in place on the current thread, so a lambda may write to its caller's locals. The
// name and the 7 given to the scope are the ones report_at() expects in the heading. An exception
// other than CheckFailure passes through and fails the surrounding GoogleTest test.
template <class Body>
Ending run_as_test(Body body) {
    // Declared outside the block below, since the context is still read after the thread's scope
    // has ended.
    const auto test = std::make_shared<harness::TestContext>("checks_test", true);
    {
        // Makes the context the one that checks on this thread report to. The inner block ends it
        // before the results are read, also when the body throws.
        const harness::ThreadScope scope(test, {"checks_test", 7});
        try {
            body();
        } catch (const harness::CheckFailure&) {
            // Recorded in the test's context, where the ending is read from.
        }
    }
    Ending ending;
    // Taken from the context and not from the caught exception, so that a failure which the body
    // swallowed itself is still seen.
    ending.message = test->first_failure();
    // The assignment copies the viewed characters in the same statement, so the ending does not
    // depend on how long the result of finish() lives.
    ending.output = test->finish().view();
    return ending;
}

// The text of one line of this file, as the build embedded it.
std::string_view line_of_this_file(int line) {
    // The position is taken here, so its file name is this file's; the caller supplies just the
    // number of the line.
    return embedded_line(harness::SourcePosition::current().file_name(), static_cast<std::size_t>(line));
}

// The 1-based column of the first byte of `part` within the line; 0 when it
// is not there. A test notes its check's line as `__LINE__ + 1` just above it.
std::size_t column_of(int line, std::string_view part) {
    // Finds the first occurrence, so a part must not also stand earlier on its line. A check
    // indented by eight spaces is found at offset 8 and gives column 9.
    const std::size_t found = line_of_this_file(line).find(part);
    return found == std::string_view::npos ? 0 : found + 1;
}

// Where the compiler places a subscript: GCC at its closing bracket, clang at
// the index, just past the opening bracket.
std::size_t closing_bracket_of(int line, std::string_view subscript) {
    // For `(void)list[2];` indented by eight spaces, `list[2]` starts at column 15. The index is
    // then at 15 + 4 + 1 = 20 and the closing bracket at 15 + 7 - 1 = 21.
    const std::size_t column = column_of(line, subscript);
#if defined(__clang__)
    // A missing subscript stays 0 on both branches, so that expect_report() can tell it from a
    // real column.
    return column == 0 ? 0 : column + subscript.find('[') + 1;
#else
    return column == 0 ? 0 : column + subscript.size() - 1;
#endif
}

std::string report_at(int line, std::size_t column, std::string_view message) {
    return "\nthread 'checks_test' (7) panicked at " + std::string(reported_file) + ":" + std::to_string(line) + ":" +
           std::to_string(column) + ":\n" + std::string(message) + "\n";
}

// The first failed check of the process is followed by the hint.
void expect_report(const Ending& ending, int line, std::size_t column, std::string_view message) {
    // Column 0 means that the text was not found, so a comparison would mislead. The assertion
    // returns from this function alone; the calling test goes on.
    ASSERT_NE(column, 0U) << "the checked text is not on line " << line;
    const std::string report = report_at(line, column, message);
    // Whether the hint follows depends on which tests ran earlier in this process, so both forms
    // are accepted: the bare report, or the report with exactly the hint after it.
    if (ending.output != report) {
        EXPECT_EQ(ending.output, report + std::string(hint));
    }
}

// An empty optional against a full one puts both None and Some into one message, and the position
// must be that of the check itself.
TEST(EqualityCheck, FailureCarriesBothRenderedValues) {
    int line = 0;
    const Ending ending = run_as_test([&] {
        const std::optional<std::string> found;
        line = __LINE__ + 1;
        CHECK_EQ(found, std::optional<std::string>("c-alice"));
    });
    const std::string message = "assertion `left == right` failed\n  left: None\n right: Some(\"c-alice\")";
    EXPECT_EQ(ending.message, message);
    expect_report(ending, line, column_of(line, "CHECK_EQ(found"), message);
}

// Looks at the messages alone; positions are covered by the tests that call expect_report().
TEST(EqualityCheck, MessageShowsEachKindOfValue) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*body)();
        std::string_view message;
    };
    // The first row has a quote inside its text: the three characters a"b are shown with the quote
    // escaped, between quotes of their own.
    const Case cases[] = {
        {"texts", [] { CHECK_EQ(std::string("a\"b"), "ab"); },
         "assertion `left == right` failed\n  left: \"a\\\"b\"\n right: \"ab\""},
        {"lists", [] { CHECK_EQ(std::vector<std::string>{}, std::vector<std::string>{"shopify_customer_id"}); },
         "assertion `left == right` failed\n  left: []\n right: [\"shopify_customer_id\"]"},
        {"counts", [] { CHECK_EQ(std::size_t{0}, 1); }, "assertion `left == right` failed\n  left: 0\n right: 1"},
        {"bools", [] { CHECK_EQ(true, false); }, "assertion `left == right` failed\n  left: true\n right: false"},
        {"optionals", [] { CHECK_EQ(std::optional<std::string>("c-bob"), std::optional<std::string>("c-alice")); },
         "assertion `left == right` failed\n  left: Some(\"c-bob\")\n right: Some(\"c-alice\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An absent message equals no text, so a body whose check passed by mistake fails its row
        // as well.
        EXPECT_EQ(run_as_test(c.body).message, c.message);
    }
}

TEST(EqualityCheck, CountsOfDifferentTypesCompareByValue) {
    // The first failing check would end the body, and its message would say which of the four it
    // was.
    const Ending equal = run_as_test([] {
        CHECK_EQ(std::size_t{3}, 3);
        CHECK_EQ(std::int8_t{-1}, -1L);
        CHECK_EQ(std::uint64_t{5}, short{5});
        CHECK_EQ(std::numeric_limits<std::uint32_t>::max(), std::int64_t{4'294'967'295});
    });
    EXPECT_EQ(equal.message, std::nullopt);
    EXPECT_EQ(equal.output, "");

    // Converted to one type, -1 would equal the largest unsigned count.
    const Ending negative = run_as_test([] { CHECK_EQ(-1, std::numeric_limits<std::size_t>::max()); });
    EXPECT_EQ(negative.message, "assertion `left == right` failed\n  left: -1\n right: 18446744073709551615");
    // With C++'s usual conversions the -1 would become 4294967295 and equal the left side; by
    // value the two differ.
    const Ending wrapped = run_as_test([] { CHECK_EQ(std::uint32_t{4'294'967'295}, -1); });
    EXPECT_EQ(wrapped.message, "assertion `left == right` failed\n  left: 4294967295\n right: -1");
}

// Reading through Checked must not disturb the checks: its subscript, size() and empty() all
// appear inside their arguments.
TEST(Checks, PassingChecksThrowNothingAndWriteNothing) {
    const Ending ending = run_as_test([] {
        const harness::Checked list{std::vector<std::string>{"a", "b"}};
        CHECK_EQ(list[1], "b");
        CHECK_EQ(std::optional<std::string>{}, std::optional<std::string>{});
        CHECK_EQ(std::vector<std::string>{"x"}, std::vector<std::string>{"x"});
        CHECK(list.size() == 2);
        CHECK(!list.empty());
    });
    EXPECT_EQ(ending.message, std::nullopt);
    EXPECT_EQ(ending.output, "");
}

// The list has three entries, so the condition is false. The message has the condition's text and
// no values, and the position is where the check begins.
TEST(ConditionCheck, FailureQuotesTheConditionAsWritten) {
    int line = 0;
    const Ending ending = run_as_test([&] {
        const std::vector<int> values{1, 2, 3};
        line = __LINE__ + 1;
        CHECK(values.size() == 4);
    });
    EXPECT_EQ(ending.message, "assertion failed: values.size() == 4");
    expect_report(ending, line, column_of(line, "CHECK(values"), "assertion failed: values.size() == 4");
}

// The comment and the line break shrink to one space in the quoted text, and the line reported is
// the one on which the check starts.
TEST(ConditionCheck, QuotesAConditionOverSeveralLinesAsOneLine) {
    int line = 0;
    const Ending ending = run_as_test([&] {
        // Neither `)` nor empty, so both sides of the condition are false.
        const std::string text = "(";
        line = __LINE__ + 1;
        CHECK(text == ")" ||  // a closing one
              text.empty());
    });
    EXPECT_EQ(ending.message, "assertion failed: text == \")\" || text.empty()");
    expect_report(ending, line, column_of(line, "CHECK(text"), "assertion failed: text == \")\" || text.empty()");
}

// The digit separator in 1'000 must not be taken for the start of a character literal, nor the
// `')'` for the end of the condition. With n at 999 the left side is false, which decides the
// whole.
TEST(ConditionCheck, QuotesConditionsWithLiteralsAndSeparators) {
    const Ending separators = run_as_test([] {
        const int n = 999;
        CHECK(n == 1'000 && ')' != '(');
    });
    EXPECT_EQ(separators.message, "assertion failed: n == 1'000 && ')' != '('");
}

// A value with a truth of its own, as a handle's or a result's.
struct Reservation {
    bool confirmed;
    // Explicit, so it applies where an `if` would convert but not where a plain bool parameter is
    // filled; CHECK has to convert as an `if` does.
    explicit operator bool() const { return confirmed; }
};

TEST(ConditionCheck, TakesAnythingThatConvertsToBoolAndQuotesItNegatedForCheckFalse) {
    struct Case {
        const char* what = nullptr;
        void (*body)() = nullptr;
        std::optional<std::string_view> message;
    };
    // The owner row passes because the pointer is not null, although the int it points to is 0.
    // CHECK_FALSE puts the condition in parentheses behind a `!`, so a comparison is negated as a
    // whole.
    const Case cases[] = {
        {"empty optional", [] { CHECK(std::optional<int>{}); }, "assertion failed: std::optional<int>{}"},
        {"owner", [] { CHECK(std::make_unique<int>(0)); }, std::nullopt},
        {"explicit operator bool", [] { CHECK(Reservation{false}); }, "assertion failed: Reservation{false}"},
        {"false", [] { CHECK_FALSE(Reservation{true}); }, "assertion failed: !(Reservation{true})"},
        {"false of a comparison", [] { CHECK_FALSE(1 + 1 == 2); }, "assertion failed: !(1 + 1 == 2)"},
        {"false holds", [] { CHECK_FALSE(std::unique_ptr<int>{}); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ending ending = run_as_test(c.body);
        // Converted by hand to an optional text, so that an absent expectation equals an absent
        // message.
        EXPECT_EQ(ending.message, c.message ? std::optional<std::string>(*c.message) : std::nullopt);
    }
}

TEST(IndexCheck, ReadsEntriesInsideTheList) {
    const harness::Checked list{std::vector<int>{10, 20}};
    const Ending ending = run_as_test([&] {
        // These are GoogleTest's macros: a mismatch is recorded with GoogleTest and would not show
        // in the ending.
        EXPECT_EQ(list[0], 10);
        EXPECT_EQ(list[1], 20);
        // The entry itself, not a copy.
        EXPECT_EQ(&list[1], &list.list()[1]);
    });
    EXPECT_EQ(ending.message, std::nullopt);
    EXPECT_EQ(ending.output, "");
}

TEST(IndexCheck, FailureNamesTheLengthTheIndexAndTheSubscript) {
    int line = 0;
    const Ending ending = run_as_test([&] {
        // Two entries allow the indexes 0 and 1, so 2 is the first that fails.
        const harness::Checked list{std::vector<int>{10, 20}};
        line = __LINE__ + 1;
        (void)list[2];
    });
    EXPECT_EQ(ending.message, "index out of bounds: the len is 2 but the index is 2");
    expect_report(ending, line, closing_bracket_of(line, "list[2]"),
                  "index out of bounds: the len is 2 but the index is 2");
}

// The subscript fails while the arguments are still being evaluated, before there is a pair to
// compare. expect_report() compares the whole output, so a second report from CHECK_EQ would fail
// the test.
TEST(IndexCheck, InsideACheckTheSubscriptIsReportedNotTheCheck) {
    int line = 0;
    const Ending ending = run_as_test([&] {
        const harness::Checked linked{std::vector<std::optional<std::string>>{}};
        line = __LINE__ + 1;
        CHECK_EQ(linked[0], std::optional<std::string>("c-alice"));
    });
    EXPECT_EQ(ending.message, "index out of bounds: the len is 0 but the index is 0");
    expect_report(ending, line, closing_bracket_of(line, "linked[0]"),
                  "index out of bounds: the len is 0 but the index is 0");
}

TEST(IndexCheck, FailsForEveryIndexFromTheLengthOn) {
    const harness::Checked list{std::vector<int>{1, 2, 3}};
    // Guards against arithmetic on the index in the bounds test: largest + 1 wraps to 0, which
    // would pass as `index + 1 <= size`.
    const std::size_t largest = std::numeric_limits<std::size_t>::max();
    EXPECT_EQ(run_as_test([&] { (void)list[3]; }).message, "index out of bounds: the len is 3 but the index is 3");
    EXPECT_EQ(run_as_test([&] { (void)list[largest]; }).message,
              "index out of bounds: the len is 3 but the index is 18446744073709551615");
    // An empty list has no valid index, so even 0 must fail.
    const harness::Checked empty{std::vector<int>{}};
    EXPECT_EQ(run_as_test([&] { (void)empty[0]; }).message, "index out of bounds: the len is 0 but the index is 0");
}

// Holds as long as what a failed CHECK throws is not a std::exception: the inner handler then lets
// it through to run_as_test().
TEST(Checks, FailureStopsTheBodyPastItsOwnHandlersOfStandardExceptions) {
    bool went_on = false;
    const Ending ending = run_as_test([&] {
        try {
            CHECK(false);
        } catch (const std::exception&) {
            // A test's own handler must not swallow the failure.
        }
        went_on = true;
    });
    EXPECT_EQ(ending.message, "assertion failed: false");
    EXPECT_FALSE(went_on);
}

// The first failure is caught inside the body, the second leaves it. The context keeps the first
// message and collects both reports.
TEST(Checks, AFailureThatTheBodySwallowsStaysRecordedAndLaterOnesAddTheirReports) {
    int first_line = 0;
    int second_line = 0;
    bool went_on = false;
    const Ending ending = run_as_test([&] {
        try {
            first_line = __LINE__ + 1;
            CHECK_EQ(1, 2);
        } catch (...) {
            // The code under test swallows everything.
        }
        went_on = true;
        second_line = __LINE__ + 1;
        // The flag is true by now, so this condition is false and gives the second failure.
        CHECK(!went_on);
    });
    EXPECT_TRUE(went_on);
    // The first failure is the test's message; each failure's report is in the output.
    const std::string first_message = "assertion `left == right` failed\n  left: 1\n right: 2";
    EXPECT_EQ(ending.message, first_message);
    // Searched for and not compared whole, since the hint may stand between the two reports.
    EXPECT_NE(ending.output.find(report_at(first_line, column_of(first_line, "CHECK_EQ(1"), first_message)),
              std::string::npos)
        << ending.output;
    // The second report has to be the very end of the output: no hint may follow a later failure.
    EXPECT_TRUE(ending.output.ends_with(
        report_at(second_line, column_of(second_line, "CHECK(!went_on"), "assertion failed: !went_on")))
        << ending.output;
}

TEST(Checks, OnlyTheFirstFailedCheckOfTheProcessGetsTheHint) {
    // Whichever failure came first in the process, this one comes later.
    (void)run_as_test([] { CHECK(false); });
    int line = 0;
    const Ending later = run_as_test([&] {
        line = __LINE__ + 1;
        CHECK_EQ(1, 2);
    });
    // Compared exactly and not through expect_report(), which would also accept a report with the
    // hint.
    EXPECT_EQ(later.output,
              report_at(line, column_of(line, "CHECK_EQ(1"), "assertion `left == right` failed\n  left: 1\n right: 2"));
}

}  // namespace
