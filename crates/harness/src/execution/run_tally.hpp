#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "execution/test_result.hpp"

namespace harness {

struct TestOutput {
    std::string name;
    CapturedText output;
};

// The counts and kept outputs of one run, for its summary.
struct RunTally {
    std::size_t total = 0;
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t ignored = 0;
    std::size_t measured = 0;
    std::size_t filtered_out = 0;
    // Whether passing tests are kept in `successes`: only a summary that
    // shows their output lists them.
    bool keep_successes = false;
    // In completion order.
    std::vector<TestOutput> successes;
    std::vector<TestOutput> failures;
    std::vector<TestOutput> time_failures;
    std::chrono::nanoseconds run_time{0};
    // A check failed on a thread of no test, or an alarm stopped the run:
    // either fails it, whatever its tests' results.
    bool failed_beyond_results = false;

    [[nodiscard]] bool succeeded() const noexcept { return failed == 0 && !failed_beyond_results; }

    // Counts the result and keeps its output, which it takes over.
    void record(std::string_view name, TestResult&& result);
};

}  // namespace harness
