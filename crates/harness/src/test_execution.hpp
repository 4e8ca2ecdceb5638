#pragma once

#include <cstdint>

#include "harness/test_descriptor.hpp"
#include "test_result.hpp"

namespace harness {

struct ExecutionSettings {
    bool capture_output = true;
    bool measure_time = false;
};

// Runs the test on a new thread of its own, named after it, and waits for it.
[[nodiscard]] TestResult execute_on_own_thread(const TestDescriptor& test, std::uint64_t thread_number,
                                               const ExecutionSettings& settings);

}  // namespace harness
