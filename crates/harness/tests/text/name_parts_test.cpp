/*
 * Pins down which `::` of a test name divide it into parts, each given as the offset of its first
 * colon.
 */
#include "text/name_parts.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace {

TEST(NamePartSeparators, StandOutsideTheTypesOfATypedTest) {
    struct Case {
        std::string_view name;
        std::vector<std::size_t> separators;
    };
    // In "ns::sizes<a::b<c::d>>::row" the pairs at 11 and 16 lie inside brackets and are skipped;
    // 21 follows the last closing one.
    const Case cases[] = {
        {"plain", {}},
        {"a::b", {1}},
        {"money::parse::cents", {5, 12}},
        {"sizes<std::string>", {}},
        {"ns::sizes<std::map<std::string, int>>", {2}},
        {"ns::sizes<a::b<c::d>>::row", {2, 21}},
        // A `>` of a row's label closes nothing: the parts after it still count.
        {"rows::1 -> 2::x", {4, 12}},
        {"rows::a<b", {4}},
    };
    for (const Case& c : cases) EXPECT_EQ(harness::name_part_separators(c.name), c.separators) << c.name;
}

}  // namespace
