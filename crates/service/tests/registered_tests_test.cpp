/*
 * Checks the table of registered tests against the source file it describes. One test reads that
 * file and looks up each name in it; the others check the order, path and flags of the rows.
 */
#include "registered_tests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> source_lines() {
    std::ifstream file(TEST_SOURCE_FILE, std::ios::binary);
    // A file that cannot be opened fails here but still returns an empty list, so the name search
    // then fails too.
    EXPECT_TRUE(file) << "cannot read " << TEST_SOURCE_FILE;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

TEST(RegisteredTests, AreInAscendingNameOrder) {
    // Equal neighbours would also pass as sorted.
    EXPECT_TRUE(std::ranges::is_sorted(registered_tests, {}, &harness::TestDescriptor::name));
    EXPECT_EQ(registered_tests.size(), 3U);
}

// The rows leave the positions out: the harness finds each name where it
// first stands as a whole word in the file, which must be its function's
// definition.
bool is_identifier_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

TEST(RegisteredTests, NamesFirstStandWhereTheirFunctionsAreDefined) {
    const std::vector<std::string> lines = source_lines();
    for (const harness::TestDescriptor& test : registered_tests) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.start_line, 0U);
        const auto first = std::ranges::find_if(lines, [&test](const std::string& line) {
            // The search goes on after a hit inside a longer word. For the name "links" in
            // "relinks links", the hit at 2 follows a letter and is passed over, and the one at 8
            // counts.
            for (std::size_t at = line.find(test.name); at != std::string::npos; at = line.find(test.name, at + 1)) {
                const std::size_t end = at + test.name.size();
                if ((at == 0 || !is_identifier_character(line[at - 1])) &&
                    (end == line.size() || !is_identifier_character(line[end]))) {
                    return true;
                }
            }
            return false;
        });
        // Stops the test before `first` is dereferenced, which would be invalid at the end of the
        // list.
        ASSERT_NE(first, lines.end());
        // The definition has to begin in the first column. An earlier mention of the name, even in
        // a comment, would be found first and fail here.
        EXPECT_TRUE(first->starts_with("fn " + test.name + "()")) << *first;
    }
}

TEST(RegisteredTests, NameTheirFileRelativeToTheWorkspaceWithTheSystemsSeparator) {
    for (const harness::TestDescriptor& test : registered_tests) {
        EXPECT_EQ(test.source_file, WORKSPACE_PATH) << test.name;
    }
}

TEST(RegisteredTests, AreIntegrationTestsThatRunAndExpectToPass) {
    // Each row must hold these plain settings, so a test that is ignored or expected to panic
    // needs this check changed with it.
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
