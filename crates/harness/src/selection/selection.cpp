/*
 * Checks a table of tests and picks the ones that a run or listing takes. table_fault looks for
 * entries that make the table unusable, select_tests applies the options and yields pointers
 * instead of copies where it can, and keep_shard then thins that selection. select_tests sets
 * `filtered_out` and keep_shard adds to it, so kept and filtered-out tests together still make up
 * the table's size.
 */
#include "selection/selection.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harness {

namespace {

// An empty list matches nothing, which is why kept_by treats an absence of filters separately.
bool any_matches(const std::vector<std::string>& texts, const std::string& name, bool exact) {
    return std::ranges::any_of(
        texts, [&](const std::string& text) { return exact ? name == text : name.find(text) != std::string::npos; });
}

bool kept_by(const TestDescriptor& test, const RunOptions& options) {
    if (!options.filters.empty() && !any_matches(options.filters, test.name, options.filter_exact)) return false;
    // A skip text wins over a filter that matches the same name, and `filter_exact` governs both.
    if (any_matches(options.skip, test.name, options.filter_exact)) return false;
    if (options.exclude_should_panic && test.should_panic.expectation != PanicExpectation::no) return false;
    // Outside the only-ignored mode an ignored test stays selected, to be run or reported as
    // ignored.
    return options.run_ignored != RunIgnored::only || test.ignore;
}

// Where a descriptor says that its test is declared.
std::string position_of(const TestDescriptor& test) {
    if (test.source_file.empty()) return "in a descriptor that names no file";
    std::string position = "at " + test.source_file;
    if (test.start_line != 0) position += ":" + std::to_string(test.start_line);
    return position;
}

}  // namespace

std::optional<std::string> table_fault(std::span<const TestDescriptor> table) {
    // Either kind of function is enough; the fault is a test that has neither.
    const auto without_function = std::ranges::find_if(
        table, [](const TestDescriptor& test) { return test.function == nullptr && test.row_function == nullptr; });
    if (without_function != table.end()) return "the test `" + without_function->name + "` has no function to run";
    // Sorting pointers leaves the table in its order and copies no name, while equal names become
    // neighbours for the search below.
    std::vector<const TestDescriptor*> by_name;
    by_name.reserve(table.size());
    for (const TestDescriptor& test : table) by_name.push_back(&test);
    // Stable, so that the two named are the first two in the table.
    std::ranges::stable_sort(by_name, {}, [](const TestDescriptor* test) -> const std::string& { return test->name; });
    const auto twice = std::ranges::adjacent_find(
        by_name, [](const TestDescriptor* first, const TestDescriptor* second) { return first->name == second->name; });
    if (twice == by_name.end()) return std::nullopt;
    return "the test `" + (*twice)->name + "` is registered twice: " + position_of(**twice) + " and " +
           position_of(**std::next(twice));
}

Selection select_tests(std::span<const TestDescriptor> table, const RunOptions& options) {
    Selection selection;
    selection.kept.reserve(table.size());
    for (const TestDescriptor& test : table) {
        if (!kept_by(test, options)) continue;
        if (test.ignore && options.run_ignored != RunIgnored::no) {
            // The table is read-only, so the flag is cleared on a copy; with it set, the runner
            // would report the test as ignored without running it.
            TestDescriptor& run = selection.run_ignored.emplace_back(test);
            run.ignore = false;
            selection.kept.push_back(&run);
        } else {
            selection.kept.push_back(&test);
        }
    }
    selection.filtered_out = table.size() - selection.kept.size();
    return selection;
}

void keep_shard(Selection& selection, const Shard& shard) {
    std::vector<const TestDescriptor*> kept;
    // `total` must not be zero. The added one covers the longest shard: 7 tests in 3 shards
    // reserve 3 places, and shard 0 takes positions 0, 3 and 6.
    kept.reserve(selection.kept.size() / shard.total + 1);
    for (std::size_t position = 0; position < selection.kept.size(); ++position) {
        if (position % shard.total == shard.index) kept.push_back(selection.kept[position]);
    }
    // Counted before the move below, while `selection.kept` still has its old size.
    selection.filtered_out += selection.kept.size() - kept.size();
    selection.kept = std::move(kept);
}

}  // namespace harness
