#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "cli/run_options.hpp"
#include "execution/test_context.hpp"
#include "execution/test_result.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

struct ExecutionSettings {
    bool capture_output = true;
    // Present when run times are measured and judged.
    std::optional<TimeOptions> time;
};

// Runs the test on the calling thread, as its thread `thread_number`, and
// judges how it ended. The context gathers what the test's threads write and
// how they fail; it ends with the test.
[[nodiscard]] TestResult execute_test(const TestDescriptor& test, const std::shared_ptr<TestContext>& context,
                                      std::uint64_t thread_number, const ExecutionSettings& settings);

// The warn and critical times of the test's kind.
[[nodiscard]] const TimeThreshold& threshold_for(const TimeOptions& time, TestKind kind) noexcept;

// Whether a run time has reached a threshold given in milliseconds.
[[nodiscard]] bool reached(std::chrono::nanoseconds time, std::uint64_t threshold_ms) noexcept;

}  // namespace harness
