#pragma once

#include <array>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cli/option_table.hpp"

namespace harness {

struct GivenOption {
    bool given = false;
    // Each value in the order given; one per occurrence of a repeatable option.
    std::vector<std::string> values;
};

// The options and filters of a command line, before their meaning is read.
struct GivenArguments {
    std::array<GivenOption, option_count> options;
    std::vector<std::string> filters;

    [[nodiscard]] bool has(Option option) const noexcept { return options[static_cast<std::size_t>(option)].given; }
    // Precondition: has(option), and the option takes a value.
    [[nodiscard]] const std::string& value(Option option) const noexcept {
        return options[static_cast<std::size_t>(option)].values.front();
    }
};

struct CommandLineError {
    std::string message;
};

// Reads every argument after the program name; the first syntax error ends it.
[[nodiscard]] std::variant<GivenArguments, CommandLineError> read_arguments(std::span<const std::string> arguments);

}  // namespace harness
