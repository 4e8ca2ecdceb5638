#pragma once

#include <cstddef>
#include <variant>

#include "cli/command_line.hpp"
#include "cli/run_options.hpp"

namespace harness {

// How many tests may run at once: --test-threads, else the HARNESS_TEST_THREADS
// variable, else the processors available to the process (1 when unknown).
[[nodiscard]] std::variant<std::size_t, EnvironmentStop> thread_count(const RunOptions& options,
                                                                      const VariableLookup& lookup);

}  // namespace harness
