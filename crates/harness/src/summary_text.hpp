#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run_tally.hpp"

namespace harness {

// Text pieces that the console formats share.

// "\nrunning {n} test(s){seed part}\n".
void append_run_start(std::string& out, std::size_t test_count, const std::optional<std::uint64_t>& shuffle_seed);

// The block of tests titled `title`: their captured outputs, then their names
// in byte order.
void append_results_block(std::string& out, std::string_view title, const std::vector<TestOutput>& tests);

// "\ntest result: ..." with the counts and the run time, then a blank line.
void append_summary(std::string& out, const RunTally& tally);

}  // namespace harness
