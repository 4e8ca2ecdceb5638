#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// Runs started in the same second, even the same microsecond, must get
// different seeds, so a coarser clock or another epoch will not do.
TEST(SeedFromClock, IsTheWallClocksNanosecondsSinceTheEpoch) {
    const auto nanoseconds_now = [] {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
    };
    const std::uint64_t before = nanoseconds_now();
    const std::uint64_t seed = harness::seed_from_clock();
    const std::uint64_t after = nanoseconds_now();
    EXPECT_LE(before, seed);
    EXPECT_LE(seed, after);
}

}  // namespace
