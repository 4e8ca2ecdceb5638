#pragma once

#include <string_view>
#include <variant>

#include "cli/command_line.hpp"
#include "cli/run_options.hpp"

namespace harness {

// The threshold that `name` gives as "WARN_MS,CRITICAL_MS", or `fallback`
// when it is absent.
[[nodiscard]] std::variant<TimeThreshold, EnvironmentStop> read_time_threshold(const VariableLookup& variable,
                                                                               std::string_view name,
                                                                               TimeThreshold fallback);

}  // namespace harness
