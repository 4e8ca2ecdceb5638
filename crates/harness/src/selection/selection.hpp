#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/run_options.hpp"
#include "cli/shard.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

struct Selection {
    Selection() = default;
    // A copy would point into the original's copies.
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    Selection(Selection&&) = default;
    Selection& operator=(Selection&&) = default;
    ~Selection() = default;

    // In table order. They point into the table, which outlives the run,
    // except for ignored tests that the options run: those point into
    // `run_ignored`. No descriptor is copied otherwise, so that a large table
    // is not held twice.
    std::vector<const TestDescriptor*> kept;
    // Copies with `ignore` cleared; a deque keeps their addresses when it
    // grows or the selection moves.
    std::deque<TestDescriptor> run_ignored;
    // Dropped by the filters, the skip texts, the should-panic exclusion, the
    // only-ignored mode and the shard.
    std::size_t filtered_out = 0;
};

// Why the table cannot be run or listed: a test without a function, or two
// tests of one name, with where each is declared.
[[nodiscard]] std::optional<std::string> table_fault(std::span<const TestDescriptor> table);

// The tests that the options select from the table, for a run or a listing.
[[nodiscard]] Selection select_tests(std::span<const TestDescriptor> table, const RunOptions& options);

// Keeps the shard's tests of the selection, which must still be in table
// order: the k-th goes to shard k mod total, so that shards are disjoint,
// cover the selection and differ in size by one at most. The others count as
// filtered out.
void keep_shard(Selection& selection, const Shard& shard);

}  // namespace harness
