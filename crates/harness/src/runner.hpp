#pragma once

#include <cstddef>
#include <vector>

#include "harness/test_descriptor.hpp"
#include "report_writer.hpp"
#include "run_tally.hpp"
#include "test_execution.hpp"

namespace harness {

// Runs the kept tests one after another, each on a thread of its own, and
// raises the run's events on `writer`. Returns whether the run succeeded.
bool run_tests(const std::vector<TestDescriptor>& tests, std::size_t filtered_out, const ExecutionSettings& settings,
               ReportWriter& writer);

}  // namespace harness
