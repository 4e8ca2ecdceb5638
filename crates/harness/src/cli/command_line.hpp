#pragma once

#include <span>
#include <string>
#include <variant>

#include "cli/command_line_syntax.hpp"
#include "cli/environment.hpp"
#include "cli/run_options.hpp"

namespace harness {

struct HelpRequested {};

// A variable whose value makes the run impossible; the process stops.
struct EnvironmentStop {
    std::string message;
};

using CommandLine = std::variant<RunOptions, HelpRequested, CommandLineError, EnvironmentStop>;

// Reads the whole argument list, program name first, and the variables it
// calls for; the first error ends the reading.
[[nodiscard]] CommandLine parse_command_line(std::span<const std::string> arguments, const VariableLookup& variable);

}  // namespace harness
