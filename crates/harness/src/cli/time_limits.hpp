#pragma once

#include <chrono>
#include <optional>
#include <variant>

#include "cli/command_line.hpp"

namespace harness {

// How long tests may run before the run stops them.
struct TimeLimits {
    // HARNESS_TEST_TIMEOUT: a test still running after this long times out.
    std::optional<std::chrono::seconds> per_test;
    // Under Bazel, a little before its TEST_TIMEOUT ends the whole process:
    // the tests still running then time out.
    std::optional<std::chrono::milliseconds> whole_run;
};

[[nodiscard]] std::variant<TimeLimits, EnvironmentStop> read_time_limits(const VariableLookup& lookup);

}  // namespace harness
