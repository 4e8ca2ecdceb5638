/*
 * Checks how two environment variables become the time limit of each test and of the whole run.
 * `variables` turns a map into a lookup function, which `read_time_limits` queries instead of the
 * real environment. The first test covers good values and the time kept back from the whole run's
 * limit. The second covers values that must stop the run with a message.
 */
#include "cli/time_limits.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

using namespace std::chrono_literals;

// The returned function owns the map, so it outlives the argument it was made from. A name that is
// missing gives nullopt, which differs from a name set to an empty string.
harness::VariableLookup variables(std::map<std::string, std::string, std::less<>> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

TEST(TimeLimits, ComeFromTheTestTimeoutAndALittleBeforeBazelsTimeout) {
    struct Case {
        const char* what;
        std::map<std::string, std::string, std::less<>> values;
        std::optional<std::chrono::seconds> per_test;
        std::optional<std::chrono::milliseconds> whole_run;
    };
    // The time kept back is the smaller of 5 s and a tenth: 300 s leaves 295 s, 60 s leaves 55 s
    // and 10 s leaves 9 s. At 50 s both rules give 45 s. A limit of 1 s leaves 900 ms, so the
    // result needs milliseconds.
    const Case cases[] = {
        {"none", {}, std::nullopt, std::nullopt},
        {"per test", {{"HARNESS_TEST_TIMEOUT", "5"}}, 5s, std::nullopt},
        {"per test with plus", {{"HARNESS_TEST_TIMEOUT", "+90"}}, 90s, std::nullopt},
        // Five seconds are kept back of a long limit, a tenth of a short one.
        {"Bazel's moderate", {{"TEST_TIMEOUT", "300"}}, std::nullopt, 295'000ms},
        {"Bazel's at fifty", {{"TEST_TIMEOUT", "50"}}, std::nullopt, 45'000ms},
        {"Bazel's short", {{"TEST_TIMEOUT", "10"}}, std::nullopt, 9'000ms},
        {"Bazel's shortest", {{"TEST_TIMEOUT", "1"}}, std::nullopt, 900ms},
        {"both", {{"HARNESS_TEST_TIMEOUT", "2"}, {"TEST_TIMEOUT", "60"}}, 2s, 55'000ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto limits = harness::read_time_limits(variables(c.values));
        ASSERT_TRUE(std::holds_alternative<harness::TimeLimits>(limits));
        EXPECT_EQ(std::get<harness::TimeLimits>(limits).per_test, c.per_test);
        EXPECT_EQ(std::get<harness::TimeLimits>(limits).whole_run, c.whole_run);
    }
}

TEST(TimeLimits, AValueThatIsNoPositiveWholeNumberStopsTheRun) {
    for (const char* name : {"HARNESS_TEST_TIMEOUT", "TEST_TIMEOUT"}) {
        // The last value is too large for 64 bits, so overflow must be refused like any other bad
        // number.
        for (const char* value : {"0", "", "-1", "1.5", "soon", "99999999999999999999"}) {
            SCOPED_TRACE(std::string(name) + "=" + value);
            const auto limits = harness::read_time_limits(variables({{name, value}}));
            ASSERT_TRUE(std::holds_alternative<harness::EnvironmentStop>(limits));
            EXPECT_EQ(std::get<harness::EnvironmentStop>(limits).message,
                      std::string(name) + " is `" + value + "`, should be a positive integer.");
        }
    }
}

}  // namespace
