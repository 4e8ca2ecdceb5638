/*
 * Checks, on tables built by hand, how a table is examined for faults and how a selection is cut
 * into shards. `table_fault` returns a message for the first fault it meets, or nullopt.
 * `keep_shard` changes a selection in place, so it comes after `select_tests` and counts positions
 * among the tests which that call kept, not among those of the table.
 */
#include "selection/selection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using harness::TestDescriptor;

// Gives the descriptors below a function to point to; these checks need it to be set but never
// call it themselves.
harness::TestOutcome passes() { return harness::TestOutcome::success(); }

TEST(TableFault, NamesTheFirstTestWithoutAFunction) {
    const std::vector<TestDescriptor> sound{{.name = "a", .function = passes}, {.name = "b", .function = passes}};
    EXPECT_EQ(harness::table_fault(sound), std::nullopt);
    EXPECT_EQ(harness::table_fault({}), std::nullopt);

    // Both `no body` and `c` lack a function; the message names only the first in table order.
    const std::vector<TestDescriptor> broken{
        {.name = "a", .function = passes}, {.name = "no body"}, {.name = "c"}, {.name = "d", .function = passes}};
    EXPECT_EQ(harness::table_fault(broken), "the test `no body` has no function to run");
}

TEST(TableFault, NamesATestRegisteredTwiceWithWhereEachStands) {
    // Apart in the table: a check of neighbours only would miss them.
    const std::vector<TestDescriptor> twice{{.name = "b", .source_file = "x.cpp", .start_line = 3, .function = passes},
                                            {.name = "a", .source_file = "x.cpp", .start_line = 5, .function = passes},
                                            {.name = "c", .function = passes},
                                            {.name = "b", .source_file = "y.cpp", .start_line = 9, .function = passes},
                                            {.name = "b", .source_file = "z.cpp", .start_line = 1, .function = passes}};
    // The message pairs the first two in table order. The third `b` is left out, although its line
    // number is the lowest.
    EXPECT_EQ(harness::table_fault(twice), "the test `b` is registered twice: at x.cpp:3 and at y.cpp:9");

    // Where a descriptor leaves its line or its file out, it says so.
    const std::vector<TestDescriptor> unplaced{{.name = "c", .function = passes},
                                               {.name = "c", .source_file = "x.cpp", .function = passes}};
    EXPECT_EQ(harness::table_fault(unplaced),
              "the test `c` is registered twice: in a descriptor that names no file and at x.cpp");

    // Names are compared whole, so `a` and `a::a` do not clash.
    const std::vector<TestDescriptor> alike{{.name = "a", .function = passes}, {.name = "a::a", .function = passes}};
    EXPECT_EQ(harness::table_fault(alike), std::nullopt);
}

// A row test leaves `function` unset and carries `row_function` instead; either one is enough for
// the table to be sound.
TEST(TableFault, TakesARowFunctionForTheTestsFunction) {
    const std::vector<TestDescriptor> rows{
        {.name = "rows::0", .row_function = [](std::size_t) { return passes(); }},
        {.name = "rows::1", .row_function = [](std::size_t) { return passes(); }, .row = 1}};
    EXPECT_EQ(harness::table_fault(rows), std::nullopt);
}

// Keeps the order of the selection, so comparing the result checks the order of the tests as well
// as which were kept.
std::vector<std::string> names_of(const harness::Selection& selection) {
    std::vector<std::string> names;
    for (const TestDescriptor* test : selection.kept) names.push_back(test->name);
    return names;
}

// A test goes to the shard whose index is its position modulo the total. `t2` has index 3 in the
// table but position 2 in the selection, so of three shards it falls to shard 2, not 0.
TEST(KeepShard, SpreadsTheSelectionInTableOrderOverDisjointBalancedShards) {
    // 7 tests of a table of 9: the filter leaves out two, which must not count
    // in the positions.
    std::vector<TestDescriptor> table;
    for (const char* name : {"t0", "t1", "out_a", "t2", "t3", "t4", "out_b", "t5", "t6"}) {
        table.push_back({.name = name, .function = passes});
    }
    harness::RunOptions options;
    options.filters = {"t"};
    // `out_a` and `out_b` contain a `t` too, so they are skipped by the start they share.
    options.skip = {"out"};
    struct Case {
        std::uint64_t total;
        std::uint64_t index;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {1, 0, {"t0", "t1", "t2", "t3", "t4", "t5", "t6"}},
        {2, 0, {"t0", "t2", "t4", "t6"}},
        {2, 1, {"t1", "t3", "t5"}},
        {3, 0, {"t0", "t3", "t6"}},
        {3, 1, {"t1", "t4"}},
        {3, 2, {"t2", "t5"}},
        {7, 6, {"t6"}},
        // More shards than tests: the last ones are empty.
        {9, 6, {"t6"}},
        {9, 7, {}},
        {9, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.total));
        // Made afresh for each case, because `keep_shard` removes tests from the selection it is
        // given.
        harness::Selection selection = harness::select_tests(table, options);
        harness::keep_shard(selection, {.index = c.index, .total = c.total});
        EXPECT_EQ(names_of(selection), c.kept);
        // Tests dropped by the filters and tests left to other shards are counted together: for
        // shard 1 of 2 that is 2 + 4 = 6 of the 9.
        EXPECT_EQ(selection.filtered_out, table.size() - c.kept.size());
    }
}

// The totals run past the 23 tests to 25, so shards that stay empty are covered as well. With 5
// shards, the first three hold 5 tests and the other two hold 4.
TEST(KeepShard, ShardsCoverEachTestOnceWhateverTheirNumber) {
    std::vector<TestDescriptor> table;
    for (int number = 0; number < 23; ++number)
        table.push_back({.name = "t" + std::to_string(number), .function = passes});
    for (std::uint64_t total = 1; total <= 25; ++total) {
        SCOPED_TRACE(total);
        std::map<std::string, int> runs;
        // The starting values are the opposite extremes, so the first shard replaces both or
        // already equals them.
        std::size_t smallest = table.size();
        std::size_t largest = 0;
        for (std::uint64_t index = 0; index < total; ++index) {
            harness::Selection selection = harness::select_tests(table, {});
            harness::keep_shard(selection, {.index = index, .total = total});
            for (const std::string& name : names_of(selection)) ++runs[name];
            smallest = std::min(smallest, selection.kept.size());
            largest = std::max(largest, selection.kept.size());
        }
        // A test that no shard runs has no entry in the map, so the check for single runs below
        // would not notice it; the size does.
        EXPECT_EQ(runs.size(), table.size());
        EXPECT_TRUE(std::ranges::all_of(runs, [](const auto& run) { return run.second == 1; }));
        EXPECT_LE(largest - smallest, 1U);
    }
}

TEST(KeepShard, KeepsIgnoredTestsThatTheRunRuns) {
    const std::vector<TestDescriptor> table{{.name = "a", .function = passes},
                                            {.name = "b", .ignore = true, .function = passes},
                                            {.name = "c", .ignore = true, .function = passes}};
    harness::RunOptions options;
    // Drops `a`, which is not ignored, and leaves `b` at position 0 and `c` at position 1, so
    // shard 1 of 2 holds `c`.
    options.run_ignored = harness::RunIgnored::only;
    harness::Selection selection = harness::select_tests(table, options);
    harness::keep_shard(selection, {.index = 1, .total = 2});
    // Must stop the test on a mismatch, since `front()` of an empty vector is undefined.
    ASSERT_EQ(names_of(selection), std::vector<std::string>{"c"});
    // The table is const and still marks `c` as ignored, so the kept pointer leads to another
    // descriptor, on which the mark is cleared for the run.
    EXPECT_FALSE(selection.kept.front()->ignore);
    // One is `a`, dropped by the ignored-only choice; the other is `b`, left to shard 0.
    EXPECT_EQ(selection.filtered_out, 2U);
}

}  // namespace
