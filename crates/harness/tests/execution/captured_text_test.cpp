/*
 * Checks that captured output keeps its bytes while it grows, and that copies and moves of it
 * behave like those of a string, with a moved-from text left empty.
 */
#include "execution/captured_text.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace {

using harness::CapturedText;

TEST(CapturedText, KeepsEveryByteInOrderAcrossGrowth) {
    CapturedText text;
    EXPECT_TRUE(text.empty());
    std::string expected;
    // Past the first blocks and the doubling limit, with a zero byte in each piece.
    for (int i = 0; i < 40'000; ++i) {
        // The zero byte is built by count, since a literal "\0" would convert to an empty string.
        // The pieces add up to 428,890 bytes.
        const std::string piece = std::to_string(i) + std::string(1, '\0') + "line\n";
        text.append(piece);
        expected += piece;
    }
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(text.view(), expected);
}

TEST(CapturedText, CopiesAndMovesWhatItHolds) {
    CapturedText original("first ");
    original += "second";
    CapturedText copy(original);
    // Appending to the copy and then reading the original shows that the two share no storage.
    copy += " copied";
    EXPECT_EQ(original, "first second");
    EXPECT_EQ(copy, "first second copied");
    CapturedText moved(std::move(copy));
    EXPECT_EQ(moved, "first second copied");
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
    moved = original;
    EXPECT_EQ(moved, "first second");
    moved = CapturedText("replaced");
    EXPECT_EQ(moved, "replaced");
}

}  // namespace
