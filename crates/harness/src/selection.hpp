#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "harness/test_descriptor.hpp"
#include "run_options.hpp"

namespace harness {

struct Selection {
    // Owned copies, in table order.
    std::vector<TestDescriptor> kept;
    // Dropped by the filters, the skip texts, the should-panic exclusion and
    // the only-ignored mode.
    std::size_t filtered_out = 0;
};

// The tests that the options select from the table, for a run or a listing.
[[nodiscard]] Selection select_tests(std::span<const TestDescriptor> table, const RunOptions& options);

}  // namespace harness
