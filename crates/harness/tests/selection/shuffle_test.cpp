#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cli/thread_count.hpp"
#include "selection/shuffle.hpp"

namespace {

using harness::TestDescriptor;

std::vector<std::string> shuffled(const std::vector<std::string>& names, std::uint64_t seed) {
    std::vector<TestDescriptor> table;
    for (const std::string& name : names) table.push_back(TestDescriptor{.name = name});
    std::vector<const TestDescriptor*> tests;
    for (const TestDescriptor& test : table) tests.push_back(&test);
    harness::shuffle_tests(tests, seed);
    std::vector<std::string> order;
    for (const TestDescriptor* test : tests) order.push_back(test->name);
    return order;
}

const std::vector<std::string> ten{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};

TEST(ShuffleTests, IsAPermutationThatOnlyTheSeedAndTheNamesDecide) {
    const std::vector<std::string> order = shuffled(ten, 7);
    EXPECT_EQ(shuffled(ten, 7), order);
    EXPECT_TRUE(std::ranges::is_permutation(order, ten));
    EXPECT_NE(order, ten);
    EXPECT_NE(shuffled(ten, 8), order);
    // Other names under the same seed start the generator elsewhere.
    std::vector<std::string> renamed = ten;
    renamed.back() = "k";
    std::vector<std::string> renamed_order = shuffled(renamed, 7);
    std::ranges::replace(renamed_order, std::string("k"), std::string("j"));
    EXPECT_NE(renamed_order, order);
}

TEST(ShuffleTests, PinsTheOrderOfOneSeed) {
    // An independent working of the documented algorithm gives this order; any change to
    // the generator changes it, and with it every order that users have noted
    // down to repeat a run.
    EXPECT_EQ(shuffled(ten, 42), (std::vector<std::string>{"a", "j", "b", "f", "e", "i", "c", "h", "g", "d"}));
}

TEST(ShuffleTests, LeavesFewerThanTwoTestsAlone) {
    EXPECT_EQ(shuffled({}, 1), std::vector<std::string>{});
    EXPECT_EQ(shuffled({"only"}, 1), std::vector<std::string>{"only"});
}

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
            EXPECT_EQ(name, "HARNESS_TEST_THREADS");
            return c.variable;
        });
        if (const auto* expected = std::get_if<std::size_t>(&c.expected)) {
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
