/*
 * Checks that a duration in nanoseconds is written as seconds with a fixed number of decimals,
 * rounded half up and ended by "s".
 */
#include "text/time_format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string_view>

namespace {

using namespace std::chrono_literals;

TEST(SecondsText, WritesSecondsWithTheGivenDecimals) {
    struct Case {
        std::chrono::nanoseconds time;
        int decimals;
        std::string_view expected;
    };
    // With 2 decimals 995ms is 99.5 hundredths, which rounds to 100 and so reads "1.00s": the
    // carry has to reach the whole part.
    constexpr std::array cases{
        Case{4ms, 3, "0.004s"},
        Case{12ms, 2, "0.01s"},
        Case{0ns, 3, "0.000s"},
        Case{0ns, 2, "0.00s"},
        Case{1ns, 3, "0.000s"},
        // Halves round up, anything less rounds down.
        Case{4'500'000ns, 3, "0.005s"},
        Case{4'499'999ns, 3, "0.004s"},
        Case{15ms, 2, "0.02s"},
        Case{14'999'999ns, 2, "0.01s"},
        // Rounding carries into the whole seconds.
        Case{999'500'000ns, 3, "1.000s"},
        Case{995ms, 2, "1.00s"},
        Case{1'999'999'999ns, 3, "2.000s"},
        // Zeros after the point stay.
        Case{1'005ms, 3, "1.005s"},
        Case{1'050ms, 2, "1.05s"},
        Case{61'234'500'000ns, 2, "61.23s"},
        Case{std::chrono::hours(48), 2, "172800.00s"},
        Case{1'234'567'891ms, 3, "1234567.891s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time.count() << "ns, " << c.decimals << " decimals");
        EXPECT_EQ(harness::seconds_text(c.time, c.decimals), c.expected);
    }
}

TEST(SecondsText, WritesWholeSecondsWithoutDecimals) {
    // One nanosecond below the half must still round down. Rounding in two steps, first to 1.500
    // and then to whole seconds, would give "2s" here.
    EXPECT_EQ(harness::seconds_text(1'499'999'999ns, 0), "1s");
    EXPECT_EQ(harness::seconds_text(1'500'000'000ns, 0), "2s");
}

}  // namespace
