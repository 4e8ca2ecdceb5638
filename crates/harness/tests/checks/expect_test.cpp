// GoogleTest has EXPECT_EQ and others of its own: the harness's go by their
// prefixed names here.
#define HARNESS_NO_SHORT_NAMES
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "execution/check_failure.hpp"
#include "execution/current_thread.hpp"
#include "execution/test_skip.hpp"
#include "harness/checks.hpp"
#include "harness/skip.hpp"
#include "harness/thread.hpp"
#include "support/embedded_line.hpp"
#include "support/test_platform.hpp"

namespace {

// How a body run as a test ended, with the way it left kept apart from what was recorded.
struct Ending {
    // The first failure that the context recorded, from a fatal or a non-fatal check; absent when
    // none failed.
    std::optional<std::string> message;
    std::string output;
    // Whether a CheckFailure came out of the body. After a non-fatal failure the message is
    // present and this stays false.
    bool stopped = false;
};

// Runs the body in place, on this thread, with a fresh context, under the name and number 3 that a
// report's heading shows. Anything but a CheckFailure passes through, a TestSkip included, which
// is why the test of skips sets up its own scope.
template <class Body>
Ending run_as_test(Body body) {
    const auto test = std::make_shared<harness::TestContext>("expect_test", true);
    Ending ending;
    {
        const harness::ThreadScope scope(test, {"expect_test", 3});
        try {
            body();
        } catch (const harness::CheckFailure&) {
            // The exception is the sole sign that a check was fatal; the recorded message looks
            // the same for both kinds.
            ending.stopped = true;
        }
    }
    // Read once the scope has ended, so that a body which returned and one which was stopped are
    // treated alike.
    ending.message = test->first_failure();
    ending.output = test->finish().view();
    return ending;
}

// The messages of the reports in the output, in order, without the hint.
std::vector<std::string> report_messages(std::string_view output) {
    // Each report has the form newline, heading, newline, message, newline. The loop cuts the
    // output at the headings and keeps the messages, so that tests can compare them without paths,
    // lines and columns.
    std::vector<std::string> messages;
    // The opening words are enough, since everything from there to the next heading is dropped.
    constexpr std::string_view hint = "note: set the environment variable";
    std::size_t at = output.find("\nthread '");
    while (at != std::string_view::npos) {
        // The search starts one past the match because the match itself begins with a newline;
        // from `at` it would find that one. The message starts after the newline that ends the
        // heading.
        const std::size_t start = output.find('\n', at + 1) + 1;
        // A message is followed by its own newline and then by the one that opens the next report.
        // The match begins at the second of them, so the first still belongs to the body.
        std::size_t end = output.find("\nthread '", start);
        std::string_view body =
            output.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The hint comes after the message's newline, so it has to be cut off before that newline
        // is removed.
        if (const std::size_t h = body.find(hint); h != std::string_view::npos) body = body.substr(0, h);
        if (body.ends_with('\n')) body.remove_suffix(1);
        messages.emplace_back(body);
        // No further heading leaves npos here, which ends the loop after the last report.
        at = end;
    }
    return messages;
}

// Throws for positive values and returns the others unchanged, so one expression serves as both
// the throwing and the quiet case: 3 throws "too large: 3", while 0 and -1 return.
int throws_runtime(int value) {
    if (value > 0) throw std::runtime_error("too large: " + std::to_string(value));
    return value;
}

// Named by their type in the reports of the checks they fail.
struct OutOfStock : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Not derived from std::exception, so there is no what() to match or to show.
struct Refusal {};
struct Silent : std::exception {
    // The checks have to test for this null before treating it as a text, since constructing a
    // std::string from a null pointer is undefined.
    [[nodiscard]] const char* what() const noexcept override { return nullptr; }
};

// All the checks share one body: a single failure would leave a message, and a passing check that
// wrote anything would show in the output.
TEST(Checks, EachCheckPassesWhereItHolds) {
    const Ending ending = run_as_test([] {
        HARNESS_CHECK_NE(1, 2U);
        // By value. Converted to unsigned, -1 would be 4294967295 and the check would fail.
        HARNESS_CHECK_LT(-1, 0U);
        HARNESS_CHECK_LE(std::string("a"), "a");
        HARNESS_CHECK_GT(2.5, 2);
        HARNESS_CHECK_GE(std::vector<long>{1, 2}, std::vector<int>{1, 2});
        HARNESS_CHECK_NEAR(1.0, 1.05, 0.1);
        // The two are 9 apart, and one hundredth of either is at least 10.
        HARNESS_CHECK_NEAR(1000.0, 1009.0, harness::relative(0.01));
        // The difference is exactly the limit of 0.5, which still counts as near.
        HARNESS_CHECK_NEAR(5, 5.5, harness::absolute(0.5));
        // Infinity minus infinity is a NaN, which is not within any limit, so equal values must be
        // accepted without relying on the difference.
        HARNESS_CHECK_NEAR(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0);
        HARNESS_CHECK_CONTAINS(std::string("c-alice"), "alice");
        HARNESS_CHECK_CONTAINS(std::vector<long>{1, 2}, 2);
        HARNESS_CHECK_THROWS(throws_runtime(1));
        HARNESS_CHECK_THROWS_AS(throws_runtime(2), std::runtime_error);
        // A base class of the thrown type is enough, as it is in a catch clause.
        HARNESS_CHECK_THROWS_AS(throws_runtime(2), std::exception);
        HARNESS_CHECK_THROWS_WITH(throws_runtime(3), "too large: 3");
        // The statement under test may itself be a throw. An empty expected text asks for an empty
        // what(), and does not mean that any text will do.
        HARNESS_CHECK_THROWS_WITH(throw OutOfStock(""), "");
        HARNESS_CHECK_THROWS_WITH_SUBSTRING(throws_runtime(3), "large: 3");
        // The whole text counts as a part of itself.
        HARNESS_CHECK_THROWS_WITH_SUBSTRING(throws_runtime(3), "too large: 3");
        HARNESS_CHECK_THROWS_AS_WITH(throws_runtime(3), std::runtime_error, "too large: 3");
        HARNESS_CHECK_THROWS_AS_WITH(throw OutOfStock("none left"), std::exception, "none left");
        HARNESS_CHECK_NOTHROW(throws_runtime(0));
        HARNESS_EXPECT(true);
        HARNESS_CHECK_FALSE(false);
        HARNESS_EXPECT_FALSE(throws_runtime(0) > 0);
        // The two sides differ in type, and still both stand for no value.
        HARNESS_EXPECT_EQ(std::nullopt, std::optional<int>{});
    });
    EXPECT_EQ(ending.message, std::nullopt);
    EXPECT_EQ(ending.output, "");
}

// One failing body and the exact message it must leave; the body is a function pointer, so its
// lambda captures nothing.
struct FailCase {
    const char* what;
    void (*body)();
    std::string_view message;
};

TEST(Checks, EachCheckFailsWithItsMessage) {
    // 0U < -1 fails by value, though converted the -1 would be 4294967295 and the check would
    // pass. The relative limit for 100 and 98.5 is 0.01 * 100 = 1, below their difference of 1.5.
    // The two large integers would both round to 9007199254740992 as doubles, giving a difference
    // of 0, so the 1 in the message shows that they are subtracted as integers.
    const FailCase cases[] = {
        {"ne", [] { HARNESS_CHECK_NE(2U, 2); }, "assertion `2U != 2` failed\n  left: 2\n right: 2"},
        {"lt", [] { HARNESS_CHECK_LT(0U, -1); }, "assertion `0U < -1` failed\n  left: 0\n right: -1"},
        {"le", [] { HARNESS_CHECK_LE("b", std::string("a")); },
         "assertion `\"b\" <= std::string(\"a\")` failed\n  left: \"b\"\n right: \"a\""},
        {"gt", [] { HARNESS_CHECK_GT(std::optional<int>{}, std::optional<int>{1}); },
         "assertion `std::optional<int>{} > std::optional<int>{1}` failed\n  left: None\n right: Some(1)"},
        {"ge",
         [] {
             // The comma inside the braces splits the macro's arguments, yet the message must show
             // two whole expressions. {1} is the beginning of {1, 0} and so the lesser.
             HARNESS_CHECK_GE(std::vector<int>{1}, std::vector<long>{1, 0});
         },
         "assertion `std::vector<int>{1} >= std::vector<long>{1, 0}` failed\n  left: [1]\n right: [1, 0]"},
        {"near, absolute", [] { HARNESS_CHECK_NEAR(1.0, 1.25, 0.125); },
         "assertion `|1.0 - 1.25| <= 0.125` failed\n  left: 1\n right: 1.25\n  diff: 0.25\n limit: 0.125 "
         "(absolute)"},
        {"near, relative", [] { HARNESS_CHECK_NEAR(100, 98.5, harness::relative(0.01)); },
         "assertion `|100 - 98.5| <= harness::relative(0.01)` failed\n  left: 100\n right: 98.5\n  diff: 1.5\n "
         "limit: 1 (relative 0.01)"},
        // An infinity is near nothing but itself, though a relative limit of it is infinite.
        {"near, infinity",
         [] { HARNESS_CHECK_NEAR(std::numeric_limits<double>::infinity(), 1.0, harness::relative(0.01)); },
         "assertion `|std::numeric_limits<double>::infinity() - 1.0| <= harness::relative(0.01)` failed\n  left: "
         "inf\n right: 1\n  diff: inf\n limit: inf (relative 0.01)"},
        // Integers beyond a double's 53 bits still differ by one.
        {"near, large integers", [] { HARNESS_CHECK_NEAR(9007199254740993LL, 9007199254740992LL, 0); },
         "assertion `|9007199254740993LL - 9007199254740992LL| <= 0` failed\n  left: 9007199254740993\n right: "
         "9007199254740992\n  diff: 1\n limit: 0 (absolute)"},
        {"contains text", [] { HARNESS_CHECK_CONTAINS("c-alice", std::string("bob")); },
         "assertion `\"c-alice\" contains std::string(\"bob\")` failed\n  haystack: \"c-alice\"\n    needle: "
         "\"bob\""},
        {"contains element",
         [] {
             // The needle is unsigned and the elements are ints; neither element has the value 3.
             HARNESS_CHECK_CONTAINS(std::vector<int>{1, 2}, 3U);
         },
         "assertion `std::vector<int>{1, 2} contains 3U` failed\n  haystack: [1, 2]\n    needle: 3"},
        {"throws", [] { HARNESS_CHECK_THROWS(throws_runtime(0)); },
         "assertion failed: `throws_runtime(0)` throws\n  threw: nothing"},
        {"throws as, other type", [] { HARNESS_CHECK_THROWS_AS(throws_runtime(4), std::logic_error); },
         "assertion failed: `throws_runtime(4)` throws std::logic_error\n  threw: std::runtime_error with what() "
         "\"too large: 4\""},
        {"throws as, a type of this file", [] { HARNESS_CHECK_THROWS_AS(throw OutOfStock("none"), std::logic_error); },
         "assertion failed: `throw OutOfStock(\"none\")` throws std::logic_error\n  threw: (anonymous "
         "namespace)::OutOfStock with what() \"none\""},
        {"throws as, nothing", [] { HARNESS_CHECK_THROWS_AS(throws_runtime(-1), std::runtime_error); },
         "assertion failed: `throws_runtime(-1)` throws std::runtime_error\n  threw: nothing"},
        {"throws with, other text", [] { HARNESS_CHECK_THROWS_WITH(throws_runtime(5), "small"); },
         "assertion failed: `throws_runtime(5)` throws with what() \"small\"\n  threw: std::runtime_error with "
         "what() \"too large: 5\""},
        // The whole message, as the name says.
        {"throws with, a part of the text", [] { HARNESS_CHECK_THROWS_WITH(throws_runtime(5), "large: 5"); },
         "assertion failed: `throws_runtime(5)` throws with what() \"large: 5\"\n  threw: std::runtime_error with "
         "what() \"too large: 5\""},
        {"throws with, not a std::exception", [] { HARNESS_CHECK_THROWS_WITH(throw 42, "42"); },
         "assertion failed: `throw 42` throws with what() \"42\"\n  threw: int (not a std::exception)"},
        {"throws with, a null what()", [] { HARNESS_CHECK_THROWS_WITH(throw Silent{}, ""); },
         "assertion failed: `throw Silent{}` throws with what() \"\"\n  threw: (anonymous namespace)::Silent with "
         "what() nullptr"},
        {"throws with substring, other text", [] { HARNESS_CHECK_THROWS_WITH_SUBSTRING(throws_runtime(5), "small"); },
         "assertion failed: `throws_runtime(5)` throws with what() containing \"small\"\n  threw: "
         "std::runtime_error with what() \"too large: 5\""},
        {"throws with substring, not a std::exception",
         [] { HARNESS_CHECK_THROWS_WITH_SUBSTRING(throw Refusal{}, ""); },
         "assertion failed: `throw Refusal{}` throws with what() containing \"\"\n  threw: (anonymous "
         "namespace)::Refusal (not a std::exception)"},
        {"throws as with, other type",
         [] { HARNESS_CHECK_THROWS_AS_WITH(throws_runtime(7), std::logic_error, "too large: 7"); },
         "assertion failed: `throws_runtime(7)` throws std::logic_error with what() \"too large: 7\"\n  threw: "
         "std::runtime_error with what() \"too large: 7\""},
        {"throws as with, other text",
         [] { HARNESS_CHECK_THROWS_AS_WITH(throws_runtime(7), std::runtime_error, "too large"); },
         "assertion failed: `throws_runtime(7)` throws std::runtime_error with what() \"too large\"\n  threw: "
         "std::runtime_error with what() \"too large: 7\""},
        {"throws as with, nothing",
         [] { HARNESS_CHECK_THROWS_AS_WITH(throws_runtime(0), std::runtime_error, "too large: 0"); },
         "assertion failed: `throws_runtime(0)` throws std::runtime_error with what() \"too large: 0\"\n  threw: "
         "nothing"},
        {"nothrow", [] { HARNESS_CHECK_NOTHROW(throws_runtime(6)); },
         "assertion failed: `throws_runtime(6)` throws nothing\n  threw: std::runtime_error with what() \"too large: "
         "6\""},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ending ending = run_as_test(c.body);
        EXPECT_EQ(ending.message, c.message);
        // The checks in this table are the fatal kind, so each must have thrown besides recording
        // its message.
        EXPECT_TRUE(ending.stopped);
    }
}

// The preprocessor replaces a comment by a space, which is why the quoted call reads `( 0)`.
// Neither 0 nor -1 makes throws_runtime() throw, so the check fails and quotes the whole sum.
TEST(Checks, ThrowChecksQuoteTheExpressionAsWritten) {
    const Ending ending =
        run_as_test([] { HARNESS_CHECK_THROWS_AS(throws_runtime(/* none */ 0) + throws_runtime(-1), std::exception); });
    EXPECT_EQ(ending.message,
              "assertion failed: `throws_runtime( 0) + throws_runtime(-1)` throws std::exception\n  threw: nothing");
}

// The inner check ends by throwing a CheckFailure. The outer one must pass that on and not count
// it as the exception it was waiting for, or a failed test would seem to pass.
TEST(Checks, AFatalCheckInsideAThrowCheckStillStopsTheTest) {
    const Ending ending = run_as_test([] { HARNESS_CHECK_THROWS(HARNESS_CHECK_EQ(1, 2)); });
    EXPECT_TRUE(ending.stopped);
    EXPECT_EQ(ending.message, "assertion `1 == 2` failed\n  left: 1\n right: 2");
}

// A skip is thrown as well, and none of the throw checks may consume it, whether they expect an
// exception or forbid one.
TEST(Checks, ASkipInsideAThrowCheckStillSkipsTheTest) {
    // The expected texts match the reason for the skip, so a check that looked at the skip as an
    // ordinary exception might be satisfied by it.
    const std::pair<const char*, void (*)()> cases[] = {
        {"throws", [] { HARNESS_CHECK_THROWS(harness::skip("no sandbox")); }},
        {"throws as", [] { HARNESS_CHECK_THROWS_AS(harness::skip("no sandbox"), std::exception); }},
        {"throws with", [] { HARNESS_CHECK_THROWS_WITH(harness::skip("no sandbox"), "no sandbox"); }},
        {"throws with substring", [] { HARNESS_CHECK_THROWS_WITH_SUBSTRING(harness::skip("no sandbox"), "sandbox"); }},
        {"throws as with",
         [] { HARNESS_CHECK_THROWS_AS_WITH(harness::skip("no sandbox"), std::exception, "no sandbox"); }},
        {"nothrow", [] { HARNESS_CHECK_NOTHROW(harness::skip("no sandbox")); }},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        // Set up by hand, because run_as_test() neither catches a TestSkip nor returns the reason
        // for it.
        const auto test = std::make_shared<harness::TestContext>("expect_test", true);
        // Starts as true and is cleared in the handler, so a body that simply returns is noticed.
        bool went_on = true;
        {
            const harness::ThreadScope scope(test, {"expect_test", 3});
            try {
                body();
            } catch (const harness::TestSkip&) {
                went_on = false;
            }
        }
        EXPECT_FALSE(went_on);
        // The reason comes from the context, and the absent failure next to it shows that the
        // surrounding check did not report the skip as an exception of the wrong kind.
        EXPECT_EQ(test->skip_reason(), "no sandbox");
        EXPECT_EQ(test->first_failure(), std::nullopt);
        (void)test->finish();
    }
}

// Five checks run and four fail. The one that passes in their midst must leave no report, and the
// last statement must still be reached.
TEST(NonFatalChecks, TheTestGoesOnAndEveryReportIsKeptInOrder) {
    bool reached_end = false;
    const Ending ending = run_as_test([&] {
        HARNESS_EXPECT_EQ(1, 2);
        HARNESS_EXPECT(1 > 2);
        HARNESS_EXPECT_CONTAINS("abc", "d");
        // Passes, since 0 does not make the function throw, so nothing stands for it in the
        // expected list.
        HARNESS_EXPECT_NOTHROW(throws_runtime(0));
        HARNESS_EXPECT_THROWS(throws_runtime(0));
        reached_end = true;
    });
    EXPECT_TRUE(reached_end);
    EXPECT_FALSE(ending.stopped);
    // One entry for each failure, in the order of the checks. A condition made of one comparison
    // shows its two values like a comparison check.
    const std::vector<std::string> expected{
        "assertion `1 == 2` failed\n  left: 1\n right: 2",
        "assertion failed: 1 > 2\n  left: 1\n right: 2",
        "assertion `\"abc\" contains \"d\"` failed\n  haystack: \"abc\"\n    needle: \"d\"",
        "assertion failed: `throws_runtime(0)` throws\n  threw: nothing",
    };
    EXPECT_EQ(report_messages(ending.output), expected);
    // Later failures add reports but do not replace the first message.
    EXPECT_EQ(ending.message, expected.front());
    // The heading tells the kinds apart: a non-fatal failure says that it "failed a check", and
    // the word "panicked" must not appear anywhere.
    EXPECT_NE(ending.output.find("\nthread 'expect_test' (3) failed a check at "), std::string::npos);
    EXPECT_EQ(ending.output.find("panicked"), std::string::npos);
}

// The earlier failure does not stop the body, the fatal one does, and the third check is not
// reached; otherwise there would be a report for 3 and 4.
TEST(NonFatalChecks, AFatalCheckAfterThemStillStops) {
    const Ending ending = run_as_test([] {
        HARNESS_EXPECT_LT(2, 1);
        HARNESS_CHECK_GT(1, 2);
        HARNESS_EXPECT_EQ(3, 4);
    });
    EXPECT_TRUE(ending.stopped);
    EXPECT_EQ(report_messages(ending.output),
              (std::vector<std::string>{"assertion `2 < 1` failed\n  left: 2\n right: 1",
                                        "assertion `1 > 2` failed\n  left: 1\n right: 2"}));
}

TEST(Notes, FailuresCarryTheLiveNotesOutermostFirst) {
    const Ending ending = run_as_test([] {
        // Lives to the end of the body, so each of the three failures carries it. A text fills its
        // place without quotes.
        const harness::Note outer = harness::note("customer {} of {}", "c-alice", 3);
        {
            // Doubled braces stand for single ones. The list and the character are shown as in a
            // report, as [1] and 'x'.
            const harness::Note inner = harness::note("row {}: {{literal}} {}", std::vector<int>{1}, 'x');
            // Both notes are alive here, and the outer one is listed first.
            HARNESS_EXPECT_EQ(1, 2);
        }
        // The inner note ended with its block, so just the outer one is left.
        HARNESS_EXPECT_EQ(3, 4);
        const harness::Checked list{std::vector<int>{}};
        // A subscript outside the list is no comparison, but its report carries the notes too. The
        // cast discards the result, which is not wanted here.
        static_cast<void>(list[0]);
    });
    EXPECT_EQ(report_messages(ending.output),
              (std::vector<std::string>{
                  "assertion `1 == 2` failed\n  left: 1\n right: 2\n  with: customer c-alice of 3\n  with: row [1]: "
                  "{literal} 'x'",
                  "assertion `3 == 4` failed\n  left: 3\n right: 4\n  with: customer c-alice of 3",
                  "index out of bounds: the len is 0 but the index is 0\n  with: customer c-alice of 3"}));
    // The message kept for the test contains the notes as well, not merely the printed report.
    EXPECT_EQ(ending.message, report_messages(ending.output).front());
}

// The first note is already gone and the second belongs to another thread, so the report must have
// no `with:` part at all.
TEST(Notes, EndWithTheirScopeAndStayOnTheirThread) {
    const Ending ending = run_as_test([] {
        { const harness::Note gone = harness::note("gone"); }
        // Still alive while the helper runs, so its absence from the report is due to the thread
        // and not to its scope.
        const harness::Note here = harness::note("on the test's thread");
        // The failure on the helper is recorded for this test, although the check runs on another
        // thread.
        harness::thread helper([] { HARNESS_EXPECT_EQ(5, 6); });
        // The helper must be done before the body returns, because run_as_test() reads the output
        // right after.
        helper.join();
    });
    EXPECT_EQ(report_messages(ending.output),
              (std::vector<std::string>{"assertion `5 == 6` failed\n  left: 5\n right: 6"}));
}

// Doubled braces become single ones and use up no value. A placeholder without a value left stays
// as it is, and a surplus value is dropped.
TEST(Notes, FillPlaceholdersInTurn) {
    EXPECT_EQ(harness::fill_placeholders("{} and {}", {"a", "b"}), "a and b");
    EXPECT_EQ(harness::fill_placeholders("{{}} {}", {"x"}), "{} x");
    EXPECT_EQ(harness::fill_placeholders("{} {}", {"only"}), "only {}");
    EXPECT_EQ(harness::fill_placeholders("no braces", {"extra"}), "no braces");
    // The pair becomes one closing brace, and the single opening brace after it, which begins no
    // placeholder, is kept.
    EXPECT_EQ(harness::fill_placeholders("}}{", {}), "}{");
}

// A value with a truth of its own, as a handle's or a result's.
struct Reservation {
    bool confirmed;
    // Explicit, so that a check which passed the value on as a plain bool argument would not
    // compile with it.
    explicit operator bool() const { return confirmed; }
};

// Describes a condition that either holds in silence or fails with exactly the given message.
struct ConditionCase {
    const char* what = nullptr;
    void (*body)() = nullptr;
    // Absent where the condition holds.
    std::optional<std::string_view> message;
};

// Runs every row as a test of its own, so that one failure does not hide the next row.
void expect_condition_cases(std::initializer_list<ConditionCase> cases) {
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ending ending = run_as_test(c.body);
        // The two kinds of row ask for different things: a failure needs its exact message, while
        // a condition that holds must leave no message and write nothing.
        if (c.message) {
            EXPECT_EQ(ending.message, std::string(*c.message));
        } else {
            EXPECT_EQ(ending.message, std::nullopt);
            EXPECT_EQ(ending.output, "");
        }
    }
}

// An optional that contains 0 counts as true because it has a value; the value itself is not
// looked at. The same goes for an owner of an int that is 0.
TEST(Conditions, AreAnythingThatConvertsToBoolAsAnIfStatementsDoes) {
    expect_condition_cases({
        {"empty optional", [] { HARNESS_CHECK(std::optional<int>{}); }, "assertion failed: std::optional<int>{}"},
        {"optional with a value", [] { HARNESS_CHECK(std::optional<int>{0}); }, std::nullopt},
        {"null owner", [] { HARNESS_CHECK(std::unique_ptr<int>{}); }, "assertion failed: std::unique_ptr<int>{}"},
        {"explicit operator bool", [] { HARNESS_CHECK(Reservation{false}); }, "assertion failed: Reservation{false}"},
        {"false of one", [] { HARNESS_CHECK_FALSE(Reservation{true}); }, "assertion failed: !(Reservation{true})"},
        {"false of an owner", [] { HARNESS_CHECK_FALSE(std::make_unique<int>(0)); },
         "assertion failed: !(std::make_unique<int>(0))"},
        {"false holds", [] { HARNESS_CHECK_FALSE(std::optional<int>{}); }, std::nullopt},
        {"pointer",
         [] {
             // A named pointer, so the message quotes the variable's name; a bare pointer is a
             // condition, not a comparison, and shows no values.
             const int* none = nullptr;
             HARNESS_CHECK(none);
         },
         "assertion failed: none"},
    });
}

// A call and not a constant, so that the quoted text `answer()` and the value 42 differ visibly in
// a message.
int answer() { return 42; }

// An == that never holds, which a check of one must call.
struct NeverEqual {
    // False even for two like objects, so a check that judged by the rendered texts or by the
    // members would wrongly pass.
    friend bool operator==(const NeverEqual&, const NeverEqual&) { return false; }
    // Supplies the text for this type in a report; it is a friend, so it is found through its
    // argument's type.
    friend std::string harness_render(const NeverEqual&) { return "NeverEqual"; }
};

TEST(Conditions, OfOneComparisonShowBothValuesAndAreJudgedAsWritten) {
    // The condition is judged by the operator as written: the largest 32-bit unsigned value equals
    // -1 after C++'s conversion and so passes, where HARNESS_CHECK_EQ goes by value. `1 << 3 == 9`
    // groups as (1 << 3) == 9, so 8 stands on the left. `<=>` binds tighter than == and <, and
    // needs no parentheses of its own.
    expect_condition_cases({
        {"equal", [] { HARNESS_CHECK(answer() == 41); }, "assertion failed: answer() == 41\n  left: 42\n right: 41"},
        {"not equal", [] { HARNESS_CHECK(answer() != 42); },
         "assertion failed: answer() != 42\n  left: 42\n right: 42"},
        {"less", [] { HARNESS_CHECK(answer() < 7); }, "assertion failed: answer() < 7\n  left: 42\n right: 7"},
        {"less or equal", [] { HARNESS_CHECK(answer() <= 7); },
         "assertion failed: answer() <= 7\n  left: 42\n right: 7"},
        {"greater", [] { HARNESS_CHECK(7 > answer()); }, "assertion failed: 7 > answer()\n  left: 7\n right: 42"},
        {"greater or equal", [] { HARNESS_CHECK(7 >= answer()); },
         "assertion failed: 7 >= answer()\n  left: 7\n right: 42"},
        {"holds", [] { HARNESS_CHECK(answer() >= 42); }, std::nullopt},
        // Arithmetic and shifts bind tighter than the relations: each side is one value.
        {"arithmetic on both sides", [] { HARNESS_CHECK(answer() + 1 == 2 * 21); },
         "assertion failed: answer() + 1 == 2 * 21\n  left: 43\n right: 42"},
        {"shift", [] { HARNESS_CHECK(1 << 3 == 9); }, "assertion failed: 1 << 3 == 9\n  left: 8\n right: 9"},
        // As C++ compares, by the operator as written, which the setting of the messages leaves alone.
        {"integers as C++ converts them", [] { HARNESS_CHECK(std::numeric_limits<std::uint32_t>::max() == -1); },
         std::nullopt},
        {"texts", [] { HARNESS_CHECK(std::string("alice") == "bob"); },
         "assertion failed: std::string(\"alice\") == \"bob\"\n  left: \"alice\"\n right: \"bob\""},
        {"character pointers by their addresses",
         [] {
             // Two named arrays with different addresses, so the pointers compare unequal even
             // though both sides of the message read "same".
             static const char first[] = "same";
             static const char second[] = "same";
             const char* one = first;
             const char* other = second;
             // Contrast with the comparison checks, which take two character pointers as texts and
             // would find these equal.
             HARNESS_CHECK(one == other);
         },
         "assertion failed: one == other\n  left: \"same\"\n right: \"same\""},
        {"a type's own operator", [] { HARNESS_CHECK(NeverEqual{} == NeverEqual{}); },
         "assertion failed: NeverEqual{} == NeverEqual{}\n  left: NeverEqual\n right: NeverEqual"},
        // Constants of the test are references in the check: no warning that the test's line would not draw.
        {"a size against a constant",
         [] {
             const std::vector<int> values{1, 2};
             // A compiler that warns about mixing signed and unsigned spares a constant it can see
             // is not negative. Behind a reference to int the 3 is no longer such a constant.
             HARNESS_CHECK(values.size() == 3);
         },
         "assertion failed: values.size() == 3\n  left: 2\n right: 3"},
        {"a float against an integer constant",
         [] {
             // One half is exact in binary, so the message shows 0.5 with no rounding digits.
             const float half = 0.5F;
             HARNESS_CHECK(half == 1);
         },
         "assertion failed: half == 1\n  left: 0.5\n right: 1"},
        // What meets only the literal 0: a pointer, and the result of <=>.
        {"a pointer against 0",
         [] {
             const int* none = nullptr;
             // The literal 0 converts to a null pointer, but an int whose value is 0 does not. The
             // comparison therefore cannot be made from a stored copy of the right side.
             HARNESS_CHECK(none != 0);  // NOLINT(modernize-use-nullptr): the form under test
         },
         "assertion failed: none != 0\n  left: nullptr\n right: 0"},
        {"the result of <=> against 0", [] { HARNESS_CHECK((answer() <=> 7) < 0); },
         "assertion failed: (answer() <=> 7) < 0\n  left: greater\n right: 0"},
        {"<=> against 0 without parentheses", [] { HARNESS_CHECK(answer() <=> 42 == 0); }, std::nullopt},
        {"0 against the result of <=>", [] { HARNESS_CHECK(0 > (answer() <=> 7)); },
         "assertion failed: 0 > (answer() <=> 7)\n  left: 0\n right: greater"},
        {"none", [] { HARNESS_CHECK(std::optional<int>{3} == std::nullopt); },
         "assertion failed: std::optional<int>{3} == std::nullopt\n  left: Some(3)\n right: None"},
        {"false of a comparison", [] { HARNESS_CHECK_FALSE(answer() == 42); },
         "assertion failed: !(answer() == 42)\n  left: 42\n right: 42"},
        {"false of a comparison holds", [] { HARNESS_CHECK_FALSE(answer() == 41); }, std::nullopt},
    });
}

// Here no single pair of values explains the result, so the message is the text alone, and the
// condition's own operators decide.
TEST(Conditions, OfMoreThanOneComparisonAreJudgedWholeAndShownWithoutValues) {
    // 42 is even, so `& 1` gives 0 and fails, while `^ 1` gives 43, which counts as true. In the
    // choice 42 > 0 selects the comparison with 41, which is false.
    expect_condition_cases({
        {"and", [] { HARNESS_CHECK(answer() == 42 && answer() < 0); },
         "assertion failed: answer() == 42 && answer() < 0"},
        {"or", [] { HARNESS_CHECK(answer() < 0 || answer() > 50); }, "assertion failed: answer() < 0 || answer() > 50"},
        {"or holds", [] { HARNESS_CHECK(answer() < 0 || answer() == 42); }, std::nullopt},
        {"bits", [] { HARNESS_CHECK(answer() & 1); }, "assertion failed: answer() & 1"},
        {"bits hold", [] { HARNESS_CHECK(answer() ^ 1); }, std::nullopt},
        {"choice", [] { HARNESS_CHECK(answer() > 0 ? answer() == 41 : true); },
         "assertion failed: answer() > 0 ? answer() == 41 : true"},
        {"negation", [] { HARNESS_CHECK(!(answer() == 42)); }, "assertion failed: !(answer() == 42)"},
        {"false of an and", [] { HARNESS_CHECK_FALSE(answer() > 0 && answer() < 50); },
         "assertion failed: !(answer() > 0 && answer() < 50)"},
    });
}

// Taking a condition apart to show its values must not change what is evaluated, how often, or in
// which order.
TEST(Conditions, AreEvaluatedOnceAndInTheirOwnOrder) {
    int calls = 0;
    // Evaluating the left side again for the report would leave the counter at 2 and show `left:
    // 2`, beside a comparison that was made with 1.
    const Ending once = run_as_test([&] { HARNESS_CHECK(++calls == 2); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(once.message, "assertion failed: ++calls == 2\n  left: 1\n right: 2");

    // && leaves its right side alone where the left decides.
    const int* none = nullptr;
    // Reading `*none` would dereference a null pointer, so the right side must stay untouched once
    // the left is false.
    const Ending guarded = run_as_test([&] { HARNESS_CHECK(none != nullptr && *none == 1); });
    EXPECT_EQ(guarded.message, "assertion failed: none != nullptr && *none == 1");
}

TEST(ComparisonChecks, QuoteTheirExpressionsAsWritten) {
    // Parentheses are added where the quoted text would otherwise mean something else: `answer() &
    // 2 == 0` would group as 2 == 0 first, and |answer() - 40 + 1| would be 3 where the difference
    // is 1. The comma in `is_same_v<int, long>` is not inside parentheses, so the texts cannot be
    // matched to the two sides, and the words left and right are used.
    const FailCase cases[] = {
        {"calls", [] { HARNESS_CHECK_EQ(answer(), 7); }, "assertion `answer() == 7` failed\n  left: 42\n right: 7"},
        {"braced lists hold their commas",
         [] {
             // The comma in the first list splits the macro's arguments, but the closing brace
             // shows where the expression ends, so both lists are quoted whole.
             HARNESS_CHECK_EQ(std::vector<int>{4, 2}, std::vector<int>{answer()});
         },
         "assertion `std::vector<int>{4, 2} == std::vector<int>{answer()}` failed\n  left: [4, 2]\n right: [42]"},
        {"arithmetic needs no parentheses", [] { HARNESS_CHECK_LT(answer() - 2, 4 * 10); },
         "assertion `answer() - 2 < 4 * 10` failed\n  left: 40\n right: 40"},
        {"looser operators get them", [] { HARNESS_CHECK_EQ(answer() & 2, 0); },
         "assertion `(answer() & 2) == 0` failed\n  left: 2\n right: 0"},
        {"so does a relation", [] { HARNESS_CHECK_EQ(false, answer() > 0); },
         "assertion `false == (answer() > 0)` failed\n  left: false\n right: true"},
        // Where the commas of template arguments make more expressions than the check has.
        {"template arguments", [] { HARNESS_CHECK_EQ(std::is_same_v<int, long>, true); },
         "assertion `left == right` failed\n  left: false\n right: true"},
        {"near", [] { HARNESS_CHECK_NEAR(answer(), 40 + 1, 0.5); },
         "assertion `|answer() - (40 + 1)| <= 0.5` failed\n  left: 42\n right: 41\n  diff: 1\n limit: 0.5 "
         "(absolute)"},
        {"contains", [] { HARNESS_CHECK_CONTAINS(std::to_string(answer()), "7"); },
         "assertion `std::to_string(answer()) contains \"7\"` failed\n  haystack: \"42\"\n    needle: \"7\""},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run_as_test(c.body).message, c.message);
    }
}

// A check of the user's own, whose arguments are not the check's.
#define EXPECT_ANSWER_PLUS(addend, sum) HARNESS_EXPECT_EQ(answer() + (addend), sum)

// The quoted text is what the outer macro passed on, with its parameters already replaced:
// `(addend)` appears as `(1)`, with the parentheses of the macro's definition.
TEST(ComparisonChecks, InsideAnotherMacroQuoteWhatTheCheckWasGiven) {
    EXPECT_EQ(run_as_test([] { EXPECT_ANSWER_PLUS(1, 42); }).message,
              "assertion `answer() + (1) == 42` failed\n  left: 43\n right: 42");
}

std::size_t column_in_this_file(int line, std::string_view part) {
    // Takes the line from the source embedded in the build and finds the first occurrence of the
    // part on it.
    const std::size_t found =
        embedded_line(harness::SourcePosition::current().file_name(), static_cast<std::size_t>(line)).find(part);
    // Columns count from 1, and 0 stands for a part that is not on the line.
    return found == std::string_view::npos ? 0 : found + 1;
}

// The price of the expressions: inside a check's arguments, a position is
// the check's with GCC, its closing parenthesis with Clang.
TEST(ComparisonChecks, PositionsInsideTheirArgumentsAreTheChecksOwn) {
    int line = 0;
    const Ending ending = run_as_test([&] {
        // Empty, so the subscript fails while the check's arguments are evaluated and the position
        // reported is that of an expression inside them.
        const harness::Checked empty{std::vector<int>{}};
        line = __LINE__ + 1;
        HARNESS_CHECK_EQ(empty[0], 1);
    });
#if defined(__clang__)
    // The text is 29 characters long, so its closing parenthesis is 28 columns after its first
    // character.
    const std::size_t column = column_in_this_file(line, "HARNESS_CHECK_EQ(empty[0], 1)") + 28;
#else
    const std::size_t column = column_in_this_file(line, "HARNESS_CHECK_EQ(empty[0], 1)");
#endif
    // Looks for the end of the heading joined to the message, so neither the directory before the
    // file name nor a hint after the report matters.
    EXPECT_NE(ending.output.find("expect_test.cpp:" + std::to_string(line) + ":" + std::to_string(column) +
                                 ":\nindex out of bounds: the len is 0 but the index is 0\n"),
              std::string::npos)
        << ending.output;
}

}  // namespace
