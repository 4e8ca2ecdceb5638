#include "registered_tests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> source_lines() {
    std::ifstream file(TEST_SOURCE_FILE, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << TEST_SOURCE_FILE;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

TEST(RegisteredTests, AreInAscendingNameOrder) {
    EXPECT_TRUE(std::ranges::is_sorted(registered_tests, {}, &harness::TestDescriptor::name));
    EXPECT_EQ(registered_tests.size(), 3U);
}

TEST(RegisteredTests, PositionsAreWhereTheFunctionNamesStand) {
    const std::vector<std::string> lines = source_lines();
    for (const harness::TestDescriptor& test : registered_tests) {
        SCOPED_TRACE(test.name);
        ASSERT_GE(test.start_line, 1U);
        ASSERT_LE(test.start_line, lines.size());
        ASSERT_GE(test.start_col, 1U);
        const std::string& line = lines[test.start_line - 1];
        EXPECT_EQ(line.substr(test.start_col - 1, test.name.size()), test.name);
        // The name is whole: no identifier character follows it.
        EXPECT_EQ(line.at(test.start_col - 1 + test.name.size()), '(');
        EXPECT_EQ(test.end_line, test.start_line);
        EXPECT_EQ(test.end_col, test.start_col + test.name.size());
    }
}

TEST(RegisteredTests, NameTheirFileRelativeToTheWorkspaceWithBackslashes) {
    std::string expected = WORKSPACE_PATH;
    std::ranges::replace(expected, '/', '\\');
    for (const harness::TestDescriptor& test : registered_tests) {
        EXPECT_EQ(test.source_file, expected) << test.name;
    }
}

TEST(RegisteredTests, AreIntegrationTestsThatRunAndExpectToPass) {
    for (const harness::TestDescriptor& test : registered_tests) {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(test.ignore);
        EXPECT_FALSE(test.ignore_message.has_value());
        EXPECT_EQ(test.should_panic.expectation, harness::PanicExpectation::no);
        EXPECT_FALSE(test.compile_fail);
        EXPECT_FALSE(test.no_run);
        EXPECT_EQ(test.test_type, harness::TestKind::integration);
        EXPECT_NE(test.function, nullptr);
    }
}

}  // namespace
