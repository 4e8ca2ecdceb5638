#include "selection/selection.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using harness::TestDescriptor;

harness::TestOutcome passes() { return harness::TestOutcome::success(); }

TEST(TableFault, NamesTheFirstTestWithoutAFunction) {
    const std::vector<TestDescriptor> sound{{.name = "a", .function = passes}, {.name = "b", .function = passes}};
    EXPECT_EQ(harness::table_fault(sound), std::nullopt);
    EXPECT_EQ(harness::table_fault({}), std::nullopt);

    const std::vector<TestDescriptor> broken{
        {.name = "a", .function = passes}, {.name = "no body"}, {.name = "c"}, {.name = "d", .function = passes}};
    EXPECT_EQ(harness::table_fault(broken), "the test `no body` has no function to run");
}

TEST(TableFault, NamesATestRegisteredTwice) {
    // Apart in the table: a check of neighbours only would miss them.
    const std::vector<TestDescriptor> twice{{.name = "b", .function = passes},
                                            {.name = "a", .function = passes},
                                            {.name = "c", .function = passes},
                                            {.name = "b", .function = passes}};
    EXPECT_EQ(harness::table_fault(twice), "the test `b` is registered twice");

    const std::vector<TestDescriptor> alike{{.name = "a", .function = passes}, {.name = "a::a", .function = passes}};
    EXPECT_EQ(harness::table_fault(alike), std::nullopt);
}

}  // namespace
