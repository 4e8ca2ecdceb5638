/*
 * Checks harness::find_name_position against this very file, whose text the build embeds.
 * Constants near the top record the numbers of lines that hold sample names, on_line turns a name
 * and a line into a descriptor, and where_written works out the expected columns from the embedded
 * text for expect_position to compare. The constants depend on each other's distance, so no line
 * may be put between the sample lines or inside the spanning block. No earlier line, comments
 * included, may hold the sample name that is searched for without a line.
 */
#include "checks/name_position.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "harness/source_position.hpp"
#include "support/embedded_line.hpp"
#include "support/test_platform.hpp"

namespace {

using harness::NamePosition;
using harness::TestDescriptor;

// Lines of this file that hold names, as the build embedded it.
const std::size_t names_here = harness::SourcePosition::current().line();   // a_test_name suite::other_name
const std::size_t names_again = harness::SourcePosition::current().line();  // xa_test_name a_test_name
const std::string this_file = native_path("crates/harness/tests/checks/name_position_test.cpp");
// A macro whose arguments span two lines, to which clang gives the second.
const std::size_t spanning_end = harness::SourcePosition::current().line() + 3;
[[maybe_unused]] constexpr std::string_view spanning = R"(;
HARNESS_TEST(spanning_name, harness::kind(harness::TestKind::unit),
             harness::ignored("over two lines")) {}
)";

TestDescriptor on_line(std::string name, std::size_t line) {
    return {.name = std::move(name), .source_file = this_file, .start_line = line, .end_line = line};
}

// Where `written` stands on the line, from the embedded text itself: the
// first place where it is preceded by `before`.
NamePosition where_written(std::size_t line, std::string_view before, std::string_view written) {
    // Both pieces must stand next to each other on the line. Columns count from 1 and the end is
    // one past the last character: for the macro line, "(" is at index 12, so the 13 letters of
    // the name give columns 14 to 27.
    const std::string_view text = embedded_line(harness::SourcePosition::current().file_name(), line);
    const std::size_t start = text.find(std::string(before) + std::string(written)) + before.size();
    return {line, start + 1, start + 1 + written.size()};
}

void expect_position(const std::optional<NamePosition>& found, const NamePosition& expected) {
    // ASSERT_TRUE leaves this helper when nothing was found, so the reads below have a value; the
    // calling test goes on.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->line, expected.line);
    EXPECT_EQ(found->start_column, expected.start_column);
    EXPECT_EQ(found->end_column, expected.end_column);
}

TEST(NamePosition, StandsOnTheTestsLineAsAWholeWord) {
    // On that line, the first "a_test_name" is the end of a longer word.
    expect_position(harness::find_name_position(on_line("a_test_name", names_again)),
                    where_written(names_again, "xa_test_name ", "a_test_name"));
}

TEST(NamePosition, OfANameOfPartsIsItsLastPartWhereTheWholeIsNotWritten) {
    expect_position(harness::find_name_position(on_line("other::other_name", names_here)),
                    where_written(names_here, "::", "other_name"));
}

TEST(NamePosition, OfANameOfPartsIsItsFirstPartWhereNeitherTheWholeNorTheLastPartIsWritten) {
    expect_position(harness::find_name_position(on_line("suite::not written", names_here)),
                    where_written(names_here, " ", "suite"));
}

// The type arguments may hold "::" and spaces themselves, so they must not be taken for parts of
// the name. In the last row the outermost part is not on the line either, and the part next to the
// last is the one found.
TEST(NamePosition, OfANamespacedRowOrTypedTestIsItsOwnNameWithoutItsTypes) {
    struct Case {
        std::string name;
        std::size_t line;
        std::string_view before;
        std::string_view written;
    };
    const Case cases[] = {
        {"outer::inner::a_test_name", names_again, "xa_test_name ", "a_test_name"},
        {"a_test_name<std::pair<int, long>>", names_again, "xa_test_name ", "a_test_name"},
        {"outer::a_test_name<outer::other_name>", names_again, "xa_test_name ", "a_test_name"},
        {"outer::suite::not written", names_here, " ", "suite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_position(harness::find_name_position(on_line(c.name, c.line)),
                        where_written(c.line, c.before, c.written));
    }
}

// The descriptor's line is the macro's second one, so the name is found one line higher.
TEST(NamePosition, StandsOnALineAboveThatTheStatementSpans) {
    expect_position(harness::find_name_position(on_line("spanning_name", spanning_end)),
                    where_written(spanning_end - 1, "(", "spanning_name"));
    // Not above the line that ends the statement before.
    EXPECT_EQ(harness::find_name_position(on_line("spanning", spanning_end)), std::nullopt);
}

TEST(NamePosition, WithoutALineIsOnTheFirstLineThatHoldsTheName) {
    expect_position(harness::find_name_position(on_line("a_test_name", 0)),
                    where_written(names_here, "// ", "a_test_name"));
}

TEST(NamePosition, IsUnknownWhereTheNameOrTheFileIsMissing) {
    // Two lines down is this_file, without the name. A given line is not replaced by a search of
    // the whole file, nor does the name on the line just above count.
    EXPECT_EQ(harness::find_name_position(on_line("a_test_name", names_here + 2)), std::nullopt);
    // Put together, so that this file does not hold it.
    EXPECT_EQ(harness::find_name_position(on_line(std::string("no_such_") + "name", 0)), std::nullopt);
    // An empty last part matches nothing, and "other" is there only as the start of a longer word.
    EXPECT_EQ(harness::find_name_position(on_line("other::", names_here)), std::nullopt);
    // Only the path differs here: the name does stand on this line of this file.
    TestDescriptor elsewhere = on_line("a_test_name", names_here);
    elsewhere.source_file = native_path("crates/harness/tests/checks/not_embedded.cpp");
    EXPECT_EQ(harness::find_name_position(elsewhere), std::nullopt);
}

}  // namespace
