// The command-line parser over arbitrary arguments and variable values.
//
// Input: one header byte whose bit i sets variables[i], then fields separated
// by NUL bytes: the values of the set variables in order, then the arguments.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/environment.hpp"
#include "fuzz_check.hpp"
#include "text/utf8.hpp"

namespace {

namespace variable = harness::variable;

// The position of an entry is its header bit, so reordering the table changes what existing inputs
// mean. Seven entries leave the top bit without effect.
constexpr std::array<std::string_view, 7> variables{
    variable::bootstrap, variable::shuffle,          variable::shuffle_seed, variable::no_capture,
    variable::time_unit, variable::time_integration, variable::time_doc};

// values runs parallel to variables. The arguments start with a program name, which check_options
// skips.
struct Invocation {
    std::array<std::optional<std::string>, variables.size()> values;
    std::vector<std::string> arguments{"fuzz"};

    // The name must be in variables: for another one the search yields the end position, 7, which
    // is outside the array.
    [[nodiscard]] const std::optional<std::string>& value(std::string_view name) const {
        return values[static_cast<std::size_t>(std::ranges::find(variables, name) - variables.begin())];
    }
};

// Header 0x05 followed by the fields 1, 7 and -Z sets bits 0 and 2: bootstrap becomes "1",
// shuffle_seed becomes "7", and the arguments are "fuzz" and "-Z".
Invocation decode(std::string_view bytes) {
    Invocation invocation;
    if (bytes.empty()) return invocation;
    const auto header = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    std::vector<std::string> fields;
    // A lone header byte yields no fields. Otherwise there is one field more than there are NUL
    // bytes, so a single NUL gives two empty fields.
    if (!bytes.empty()) {
        for (std::size_t start = 0;;) {
            const std::size_t end = bytes.find('\0', start);
            // Without a further NUL, end is npos, and substr cuts the huge length down to the rest
            // of the input.
            fields.emplace_back(bytes.substr(start, end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }
    std::size_t next = 0;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if ((header >> i & 1U) == 0) continue;
        // A set bit with no field left means an empty value, not an absent one. The field is used
        // up even if its text turns out invalid below, so later values do not shift.
        std::string value = next < fields.size() ? fields[next++] : std::string();
        // As the process's environment is read: a value that is not valid text is absent.
        if (harness::is_valid_utf8(value)) invocation.values[i] = std::move(value);
    }
    invocation.arguments.insert(invocation.arguments.end(), fields.begin() + static_cast<std::ptrdiff_t>(next),
                                fields.end());
    return invocation;
}

void check_options(const harness::RunOptions& options, const Invocation& invocation) {
    const std::span<const std::string> arguments = std::span(invocation.arguments).subspan(1);

    // Lenient on purpose (a value or a filter may look like this too): the
    // check only needs what every real "-Z" has.
    const bool z_given = std::ranges::any_of(arguments, [](const std::string& argument) {
        return argument.size() > 1 && argument[0] == '-' && argument[1] != '-' &&
               argument.find('Z') != std::string::npos;
    });
    const bool unstable_possible = z_given && invocation.value(variable::bootstrap).has_value();
    const bool needs_unstable = options.format == harness::OutputFormat::json ||
                                options.format == harness::OutputFormat::junit || options.shuffle ||
                                options.shuffle_seed || options.fail_fast || options.force_run_in_process ||
                                options.exclude_should_panic || options.time_options;
    // An implication: any of these options in the result requires both a possible -Z argument and
    // a bootstrap value.
    FUZZ_CHECK(!needs_unstable || unstable_possible);

    FUZZ_CHECK(!options.test_threads || *options.test_threads > 0);
    FUZZ_CHECK(!options.shuffle_seed || options.shuffle);
    if (options.time_options) {
        for (const harness::TimeThreshold& threshold :
             {options.time_options->unit, options.time_options->integration, options.time_options->doc}) {
            FUZZ_CHECK(threshold.warn_ms <= threshold.critical_ms);
        }
    }
    const std::optional<std::string>& no_capture = invocation.value(variable::no_capture);
    // Only a set value other than "0" demands the option. An unset variable or "0" leaves it open,
    // so no_capture may still be true.
    FUZZ_CHECK(!(no_capture && *no_capture != "0") || options.no_capture);
    // A filter must be a verbatim copy of one of the arguments, not a trimmed or altered one.
    for (const std::string& filter : options.filters)
        FUZZ_CHECK(std::ranges::find(arguments, filter) != arguments.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Invocation invocation = decode(std::string_view(reinterpret_cast<const char*>(data), size));
    const harness::VariableLookup lookup = [&invocation](std::string_view name) -> std::optional<std::string> {
        // Keeps names outside the table away from value(), whose index would be out of range for
        // them.
        if (std::ranges::find(variables, name) == variables.end()) return std::nullopt;
        return invocation.value(name);
    };
    // An exception that escapes ends the process through noexcept.
    const harness::CommandLine parsed = [&]() noexcept {
        return harness::parse_command_line(invocation.arguments, lookup);
    }();

    if (const auto* error = std::get_if<harness::CommandLineError>(&parsed)) {
        FUZZ_CHECK(!error->message.empty());
    } else if (const auto* stop = std::get_if<harness::EnvironmentStop>(&parsed)) {
        FUZZ_CHECK(!stop->message.empty());
    } else if (const auto* options = std::get_if<harness::RunOptions>(&parsed)) {
        check_options(*options, invocation);
    } else {
        // Help is the one outcome left. A variant that holds no value would also reach this branch
        // and fail the check.
        FUZZ_CHECK(std::holds_alternative<harness::HelpRequested>(parsed));
    }
    return 0;
}
