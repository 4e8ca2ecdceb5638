// GoogleTest has EXPECT_EQ and others of its own: the harness's go by their
// prefixed names here.
#define HARNESS_NO_SHORT_NAMES
#include <gtest/gtest.h>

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
#include "support/test_platform.hpp"

namespace {

struct Ending {
    std::optional<std::string> message;
    std::string output;
    bool stopped = false;
};

template <class Body>
Ending run_as_test(Body body) {
    const auto test = std::make_shared<harness::TestContext>("expect_test", true);
    Ending ending;
    {
        const harness::ThreadScope scope(test, {"expect_test", 3});
        try {
            body();
        } catch (const harness::CheckFailure&) {
            ending.stopped = true;
        }
    }
    ending.message = test->first_failure();
    ending.output = test->finish().view();
    return ending;
}

// The messages of the reports in the output, in order, without the hint.
std::vector<std::string> report_messages(std::string_view output) {
    std::vector<std::string> messages;
    constexpr std::string_view hint = "note: set the environment variable";
    std::size_t at = output.find("\nthread '");
    while (at != std::string_view::npos) {
        const std::size_t start = output.find('\n', at + 1) + 1;
        std::size_t end = output.find("\nthread '", start);
        std::string_view body =
            output.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (const std::size_t h = body.find(hint); h != std::string_view::npos) body = body.substr(0, h);
        if (body.ends_with('\n')) body.remove_suffix(1);
        messages.emplace_back(body);
        at = end;
    }
    return messages;
}

int throws_runtime(int value) {
    if (value > 0) throw std::runtime_error("too large: " + std::to_string(value));
    return value;
}

TEST(Checks, EachCheckPassesWhereItHolds) {
    const Ending ending = run_as_test([] {
        HARNESS_CHECK_NE(1, 2U);
        HARNESS_CHECK_LT(-1, 0U);
        HARNESS_CHECK_LE(std::string("a"), "a");
        HARNESS_CHECK_GT(2.5, 2);
        HARNESS_CHECK_GE(std::vector<long>{1, 2}, std::vector<int>{1, 2});
        HARNESS_CHECK_NEAR(1.0, 1.05, 0.1);
        HARNESS_CHECK_NEAR(1000.0, 1009.0, harness::relative(0.01));
        HARNESS_CHECK_NEAR(5, 5.5, harness::absolute(0.5));
        HARNESS_CHECK_NEAR(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0);
        HARNESS_CHECK_CONTAINS(std::string("c-alice"), "alice");
        HARNESS_CHECK_CONTAINS(std::vector<long>{1, 2}, 2);
        HARNESS_CHECK_THROWS(throws_runtime(1));
        HARNESS_CHECK_THROWS_AS(throws_runtime(2), std::runtime_error);
        HARNESS_CHECK_THROWS_AS(throws_runtime(2), std::exception);
        HARNESS_CHECK_THROWS_WITH(throws_runtime(3), "large: 3");
        HARNESS_CHECK_NOTHROW(throws_runtime(0));
        HARNESS_EXPECT(true);
        HARNESS_EXPECT_EQ(std::nullopt, std::optional<int>{});
    });
    EXPECT_EQ(ending.message, std::nullopt);
    EXPECT_EQ(ending.output, "");
}

struct FailCase {
    const char* what;
    void (*body)();
    std::string_view message;
};

TEST(Checks, EachCheckFailsWithItsMessage) {
    const FailCase cases[] = {
        {"ne", [] { HARNESS_CHECK_NE(2U, 2); }, "assertion `left != right` failed\n  left: 2\n right: 2"},
        {"lt", [] { HARNESS_CHECK_LT(0U, -1); }, "assertion `left < right` failed\n  left: 0\n right: -1"},
        {"le", [] { HARNESS_CHECK_LE("b", std::string("a")); },
         "assertion `left <= right` failed\n  left: \"b\"\n right: \"a\""},
        {"gt", [] { HARNESS_CHECK_GT(std::optional<int>{}, std::optional<int>{1}); },
         "assertion `left > right` failed\n  left: None\n right: Some(1)"},
        {"ge",
         [] {
             HARNESS_CHECK_GE(std::vector<int>{1}, std::vector<long>{1, 0});
         },
         "assertion `left >= right` failed\n  left: [1]\n right: [1, 0]"},
        {"near, absolute", [] { HARNESS_CHECK_NEAR(1.0, 1.25, 0.125); },
         "assertion `|left - right| <= tolerance` failed\n  left: 1\n right: 1.25\n  diff: 0.25\n limit: 0.125 "
         "(absolute)"},
        {"near, relative", [] { HARNESS_CHECK_NEAR(100, 98.5, harness::relative(0.01)); },
         "assertion `|left - right| <= tolerance` failed\n  left: 100\n right: 98.5\n  diff: 1.5\n limit: 1 "
         "(relative 0.01)"},
        // An infinity is near nothing but itself, though a relative limit of it is infinite.
        {"near, infinity",
         [] { HARNESS_CHECK_NEAR(std::numeric_limits<double>::infinity(), 1.0, harness::relative(0.01)); },
         "assertion `|left - right| <= tolerance` failed\n  left: inf\n right: 1\n  diff: inf\n limit: inf "
         "(relative 0.01)"},
        // Integers beyond a double's 53 bits still differ by one.
        {"near, large integers", [] { HARNESS_CHECK_NEAR(9007199254740993LL, 9007199254740992LL, 0); },
         "assertion `|left - right| <= tolerance` failed\n  left: 9007199254740993\n right: 9007199254740992\n  "
         "diff: 1\n limit: 0 (absolute)"},
        {"contains text", [] { HARNESS_CHECK_CONTAINS("c-alice", std::string("bob")); },
         "assertion `haystack contains needle` failed\n  haystack: \"c-alice\"\n    needle: \"bob\""},
        {"contains element",
         [] {
             HARNESS_CHECK_CONTAINS(std::vector<int>{1, 2}, 3U);
         },
         "assertion `haystack contains needle` failed\n  haystack: [1, 2]\n    needle: 3"},
        {"throws", [] { HARNESS_CHECK_THROWS(throws_runtime(0)); },
         "assertion failed: `throws_runtime(0)` throws\n  threw: nothing"},
        {"throws as, other type", [] { HARNESS_CHECK_THROWS_AS(throws_runtime(4), std::logic_error); },
         "assertion failed: `throws_runtime(4)` throws std::logic_error\n  threw: an exception with what() \"too "
         "large: 4\""},
        {"throws as, nothing", [] { HARNESS_CHECK_THROWS_AS(throws_runtime(-1), std::runtime_error); },
         "assertion failed: `throws_runtime(-1)` throws std::runtime_error\n  threw: nothing"},
        {"throws with, other text", [] { HARNESS_CHECK_THROWS_WITH(throws_runtime(5), "small"); },
         "assertion failed: `throws_runtime(5)` throws with what() containing \"small\"\n  threw: an exception "
         "with what() \"too large: 5\""},
        {"throws with, not a std::exception", [] { HARNESS_CHECK_THROWS_WITH(throw 42, "42"); },
         "assertion failed: `throw 42` throws with what() containing \"42\"\n  threw: an exception that is not a "
         "std::exception"},
        {"nothrow", [] { HARNESS_CHECK_NOTHROW(throws_runtime(6)); },
         "assertion failed: `throws_runtime(6)` throws nothing\n  threw: an exception with what() \"too large: "
         "6\""},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ending ending = run_as_test(c.body);
        EXPECT_EQ(ending.message, c.message);
        EXPECT_TRUE(ending.stopped);
    }
}

TEST(Checks, ThrowChecksQuoteTheExpressionAsWritten) {
    const Ending ending =
        run_as_test([] { HARNESS_CHECK_THROWS_AS(throws_runtime(/* none */ 0) + throws_runtime(-1), std::exception); });
    EXPECT_EQ(ending.message,
              "assertion failed: `throws_runtime( 0) + throws_runtime(-1)` throws std::exception\n  threw: nothing");
}

TEST(Checks, ThrowChecksFallBackToTheSpellingWithoutEmbeddedSource) {
    // The position of no file that this executable embeds.
    EXPECT_EQ(harness::checked_expression(harness::SourcePosition{}, "f(1)", true), "f(1)");
    EXPECT_EQ(harness::checked_expression(harness::SourcePosition{}, "g(2, 3)", false), "g(2, 3)");
}

TEST(Checks, AFatalCheckInsideAThrowCheckStillStopsTheTest) {
    const Ending ending = run_as_test([] { HARNESS_CHECK_THROWS(HARNESS_CHECK_EQ(1, 2)); });
    EXPECT_TRUE(ending.stopped);
    EXPECT_EQ(ending.message, "assertion `left == right` failed\n  left: 1\n right: 2");
}

TEST(Checks, ASkipInsideAThrowCheckStillSkipsTheTest) {
    const std::pair<const char*, void (*)()> cases[] = {
        {"throws", [] { HARNESS_CHECK_THROWS(harness::skip("no sandbox")); }},
        {"throws as", [] { HARNESS_CHECK_THROWS_AS(harness::skip("no sandbox"), std::exception); }},
        {"throws with", [] { HARNESS_CHECK_THROWS_WITH(harness::skip("no sandbox"), "sandbox"); }},
        {"nothrow", [] { HARNESS_CHECK_NOTHROW(harness::skip("no sandbox")); }},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        const auto test = std::make_shared<harness::TestContext>("expect_test", true);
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
        EXPECT_EQ(test->skip_reason(), "no sandbox");
        EXPECT_EQ(test->first_failure(), std::nullopt);
        (void)test->finish();
    }
}

TEST(NonFatalChecks, TheTestGoesOnAndEveryReportIsKeptInOrder) {
    bool reached_end = false;
    const Ending ending = run_as_test([&] {
        HARNESS_EXPECT_EQ(1, 2);
        HARNESS_EXPECT(1 > 2);
        HARNESS_EXPECT_CONTAINS("abc", "d");
        HARNESS_EXPECT_NOTHROW(throws_runtime(0));
        HARNESS_EXPECT_THROWS(throws_runtime(0));
        reached_end = true;
    });
    EXPECT_TRUE(reached_end);
    EXPECT_FALSE(ending.stopped);
    const std::vector<std::string> expected{
        "assertion `left == right` failed\n  left: 1\n right: 2",
        "assertion failed: 1 > 2",
        "assertion `haystack contains needle` failed\n  haystack: \"abc\"\n    needle: \"d\"",
        "assertion failed: `throws_runtime(0)` throws\n  threw: nothing",
    };
    EXPECT_EQ(report_messages(ending.output), expected);
    EXPECT_EQ(ending.message, expected.front());
    EXPECT_NE(ending.output.find("\nthread 'expect_test' (3) failed a check at "), std::string::npos);
    EXPECT_EQ(ending.output.find("panicked"), std::string::npos);
}

TEST(NonFatalChecks, AFatalCheckAfterThemStillStops) {
    const Ending ending = run_as_test([] {
        HARNESS_EXPECT_LT(2, 1);
        HARNESS_CHECK_GT(1, 2);
        HARNESS_EXPECT_EQ(3, 4);
    });
    EXPECT_TRUE(ending.stopped);
    EXPECT_EQ(report_messages(ending.output),
              (std::vector<std::string>{"assertion `left < right` failed\n  left: 2\n right: 1",
                                        "assertion `left > right` failed\n  left: 1\n right: 2"}));
}

TEST(Notes, FailuresCarryTheLiveNotesOutermostFirst) {
    const Ending ending = run_as_test([] {
        const harness::Note outer = harness::note("customer {} of {}", "c-alice", 3);
        {
            const harness::Note inner = harness::note("row {}: {{literal}} {}", std::vector<int>{1}, 'x');
            HARNESS_EXPECT_EQ(1, 2);
        }
        HARNESS_EXPECT_EQ(3, 4);
        const harness::Checked list{std::vector<int>{}};
        static_cast<void>(list[0]);
    });
    EXPECT_EQ(report_messages(ending.output),
              (std::vector<std::string>{
                  "assertion `left == right` failed\n  left: 1\n right: 2\n  with: customer c-alice of 3\n  with: "
                  "row [1]: {literal} 'x'",
                  "assertion `left == right` failed\n  left: 3\n right: 4\n  with: customer c-alice of 3",
                  "index out of bounds: the len is 0 but the index is 0\n  with: customer c-alice of 3"}));
    EXPECT_EQ(ending.message, report_messages(ending.output).front());
}

TEST(Notes, EndWithTheirScopeAndStayOnTheirThread) {
    const Ending ending = run_as_test([] {
        { const harness::Note gone = harness::note("gone"); }
        const harness::Note here = harness::note("on the test's thread");
        harness::thread helper([] { HARNESS_EXPECT_EQ(5, 6); });
        helper.join();
    });
    EXPECT_EQ(report_messages(ending.output),
              (std::vector<std::string>{"assertion `left == right` failed\n  left: 5\n right: 6"}));
}

TEST(Notes, FillPlaceholdersInTurn) {
    EXPECT_EQ(harness::fill_placeholders("{} and {}", {"a", "b"}), "a and b");
    EXPECT_EQ(harness::fill_placeholders("{{}} {}", {"x"}), "{} x");
    EXPECT_EQ(harness::fill_placeholders("{} {}", {"only"}), "only {}");
    EXPECT_EQ(harness::fill_placeholders("no braces", {"extra"}), "no braces");
    EXPECT_EQ(harness::fill_placeholders("}}{", {}), "}{");
}

}  // namespace
