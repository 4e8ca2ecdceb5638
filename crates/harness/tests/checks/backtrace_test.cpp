#include "checks/backtrace.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Each frame is one line of its own, and nothing else follows: its number
// from 0, right-aligned in four columns, ": ", then the frame.
TEST(Backtrace, NumbersEachFrameOnALineOfItsOwn) {
    constexpr std::string_view before = "the check's report\n";
    constexpr std::string_view heading = "stack backtrace:\n";
    std::string report(before);
    harness::show_backtraces(true);
    harness::append_backtrace_or_hint(report);
    harness::show_backtraces(false);
    ASSERT_TRUE(report.starts_with(std::string(before) + std::string(heading))) << report;
    EXPECT_TRUE(report.ends_with('\n')) << report;
    std::istringstream frames(report.substr(before.size() + heading.size()));
    std::size_t count = 0;
    for (std::string line; std::getline(frames, line); ++count) {
        const std::string number = std::to_string(count);
        const std::string start = std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + ": ";
        EXPECT_TRUE(line.starts_with(start)) << line;
        EXPECT_GT(line.size(), start.size()) << line;
    }
    // A test's stack is deep enough for numbers of two digits.
    EXPECT_GT(count, 10U) << report;
}

}  // namespace
