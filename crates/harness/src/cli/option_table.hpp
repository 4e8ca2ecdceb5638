#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace harness {

// The command-line options, in the order of the help screen; `nocapture` is
// accepted but not shown.
enum class Option : std::size_t {
    include_ignored,
    ignored,
    force_run_in_process,
    exclude_should_panic,
    test,
    bench,
    list,
    fail_fast,
    help,
    logfile,
    no_capture,
    test_threads,
    skip,
    quiet,
    exact,
    color,
    format,
    show_output,
    unstable,
    report_time,
    ensure_time,
    shuffle,
    shuffle_seed,
    nocapture,
};

inline constexpr std::size_t option_count = static_cast<std::size_t>(Option::nocapture) + 1;

struct OptionDefinition {
    std::string_view long_name;   // empty for a short-only option
    char short_name;              // '\0' for a long-only option
    std::string_view value_name;  // empty for a flag
    std::string_view help;
    bool repeatable = false;
    bool hidden = false;

    [[nodiscard]] bool takes_value() const noexcept { return !value_name.empty(); }
};

[[nodiscard]] const std::array<OptionDefinition, option_count>& option_table() noexcept;
[[nodiscard]] const OptionDefinition& definition_of(Option option) noexcept;
[[nodiscard]] std::optional<Option> find_long_option(std::string_view name) noexcept;
[[nodiscard]] std::optional<Option> find_short_option(char name) noexcept;

}  // namespace harness
