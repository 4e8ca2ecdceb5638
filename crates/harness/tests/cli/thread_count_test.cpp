/*
 * Checks the order in which the number of test threads is decided: the option wins, then the
 * environment variable, then the machine's processors. A table of cases hands `thread_count` an
 * option and a lookup function, so the real environment is never read. Each case expects either a
 * count or the message that stops the run. The last call offers neither source and checks only a
 * lower bound, as the processor count differs between machines.
 */
#include "cli/thread_count.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

TEST(ThreadCount, ComesFromTheOptionThenTheVariableThenTheProcessors) {
    struct Case {
        const char* what;
        std::optional<std::size_t> option;
        std::optional<std::string> variable;
        std::variant<std::size_t, std::string> expected;  // a count, or the stop message
    };
    const std::string stop_suffix = "`, should be a positive integer.";
    const Case cases[] = {
        {"option", 3, "5", std::size_t{3}},
        {"option over a bad variable", 3, "0", std::size_t{3}},
        {"variable", std::nullopt, "5", std::size_t{5}},
        {"variable with plus", std::nullopt, "+2", std::size_t{2}},
        {"zero", std::nullopt, "0", "HARNESS_TEST_THREADS is `0" + stop_suffix},
        {"empty", std::nullopt, "", "HARNESS_TEST_THREADS is `" + stop_suffix},
        {"negative", std::nullopt, "-1", "HARNESS_TEST_THREADS is `-1" + stop_suffix},
        {"word", std::nullopt, "many", "HARNESS_TEST_THREADS is `many" + stop_suffix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::RunOptions options;
        options.test_threads = c.option;
        const auto count = harness::thread_count(options, [&c](std::string_view name) -> std::optional<std::string> {
            // Pins the name that is looked up. In the cases with an option of 3 this holds even if
            // the lookup is never called.
            EXPECT_EQ(name, "HARNESS_TEST_THREADS");
            return c.variable;
        });
        if (const auto* expected = std::get_if<std::size_t>(&c.expected)) {
            // Ends the test here on the wrong alternative, because `std::get` below would throw.
            ASSERT_TRUE(std::holds_alternative<std::size_t>(count));
            EXPECT_EQ(std::get<std::size_t>(count), *expected);
        } else {
            ASSERT_TRUE(std::holds_alternative<harness::EnvironmentStop>(count));
            EXPECT_EQ(std::get<harness::EnvironmentStop>(count).message, std::get<std::string>(c.expected));
        }
    }
    const auto processors = harness::thread_count({}, [](std::string_view) { return std::optional<std::string>{}; });
    ASSERT_TRUE(std::holds_alternative<std::size_t>(processors));
    EXPECT_GE(std::get<std::size_t>(processors), 1U);
}

}  // namespace
