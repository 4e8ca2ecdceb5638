#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "cli/run_options.hpp"
#include "execution/test_result.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

struct ExecutionSettings {
    bool capture_output = true;
    // Present when run times are measured and judged.
    std::optional<TimeOptions> time;
};

// Runs the test on the calling thread and judges how it ended.
[[nodiscard]] TestResult execute_test(const TestDescriptor& test, std::uint64_t thread_number,
                                      const ExecutionSettings& settings);

// The warn and critical times of the test's kind.
[[nodiscard]] const TimeThreshold& threshold_for(const TimeOptions& time, TestKind kind) noexcept;

// Whether a run time has reached a threshold given in milliseconds.
[[nodiscard]] bool reached(std::chrono::nanoseconds time, std::uint64_t threshold_ms) noexcept;

}  // namespace harness
