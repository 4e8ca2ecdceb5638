/*
 * Turns the program's arguments and some environment variables into the settings of a run, or into
 * a reason not to run: help, a command line error or an unusable variable. The arguments are first
 * sorted into options and filters; an Interpretation then reads them group by group into one
 * RunOptions. A reader that can fail returns an empty optional to go on, and the first one that
 * returns a value ends the reading with it. The switch for unstable options is read before the
 * other settings, since later readers consult the flag it sets.
 */
#include "cli/command_line.hpp"

#include <array>
#include <cstdint>
#include <limits>

#include "cli/decimal.hpp"
#include "cli/time_thresholds.hpp"

namespace harness {

namespace {

constexpr std::string_view how_to_allow =
    "pass -Z unstable-options, with HARNESS_BOOTSTRAP set in the environment, to allow it";

// The shared wording for whatever needs the switch, so that flags, options and formats are refused
// alike.
std::string gated(std::string_view what) {
    return std::string(what) + " is only accepted on the development toolchain with -Z unstable-options; " +
           std::string(how_to_allow);
}

std::string gated_flag(Option flag) { return gated("the \"" + std::string(definition_of(flag).long_name) + "\" flag"); }

// Reads the settings from the given options, in the order whose first error
// is the one reported.
class Interpretation {
public:
    Interpretation(const GivenArguments& given, const VariableLookup& variable) : given_(given), variable_(variable) {}

    // Meant for one call, as the settings are moved out at the end. Reordering the steps changes
    // which error a command line with several mistakes reports.
    CommandLine run() {
        // Help wins over mistakes in the options below: with a refused flag beside it, help is
        // still what is returned.
        if (given_.has(Option::help)) return HelpRequested{};
        if (auto error = read_unstable_switch()) return *error;
        if (auto error = read_gated_flags()) return *error;
        // Relies on the step before it, which has already refused both time options where the
        // unstable switch is missing.
        if (auto stop = read_time_options()) return *stop;
        if (auto error = read_shuffle()) return *error;
        // Has to follow read_shuffle, which assigns the shuffle setting outright and would wipe
        // out the one a seed turns on.
        if (auto failure = read_shuffle_seed()) return *failure;
        // Sets the list and run_tests settings that the choice of backtraces below depends on.
        read_selection();
        options_.logfile = given_.has(Option::logfile) ? std::optional(given_.value(Option::logfile)) : std::nullopt;
        if (auto error = read_run_ignored()) return *error;
        options_.no_capture = given_.has(Option::nocapture) || given_.has(Option::no_capture) ||
                              set_to_other_than_zero(variable::no_capture);
        if (auto error = read_test_threads()) return *error;
        if (auto error = read_color()) return *error;
        if (auto error = read_format()) return *error;
        options_.show_output = given_.has(Option::show_output);
        // Read here, before any test runs, as tests may change the environment.
        options_.backtraces = !options_.list && options_.run_tests && variable_(variable::backtrace) == "1";
        return std::move(options_);
    }

private:
    using Failure = std::optional<CommandLine>;

    static Failure error(std::string message) { return CommandLineError{std::move(message)}; }

    // Unset and "0" both mean no; any other value means yes, even an empty one.
    bool set_to_other_than_zero(std::string_view name) const {
        const std::optional<std::string> value = variable_(name);
        return value.has_value() && *value != "0";
    }

    Failure read_unstable_switch() {
        if (!given_.has(Option::unstable)) return std::nullopt;
        // The variable only has to exist; its value is not looked at. It is tested before the
        // option's value, so a wrong value is reported only once the variable is set.
        if (!variable_(variable::bootstrap)) {
            return error(
                "the option `Z` is only accepted on the development toolchain; set HARNESS_BOOTSTRAP in "
                "the environment to allow it");
        }
        if (given_.value(Option::unstable) != "unstable-options") return error("Unrecognized option to `Z`");
        unstable_ = true;
        return std::nullopt;
    }

    Failure read_gated_flags() {
        static constexpr std::array gated_flags{Option::force_run_in_process, Option::exclude_should_panic,
                                                Option::fail_fast, Option::report_time, Option::ensure_time};
        // The array's order picks the flag to name when several are refused: with fail_fast and
        // ensure_time both given, the message is about fail_fast.
        for (const Option flag : gated_flags) {
            if (given_.has(flag) && !unstable_) return error(gated_flag(flag));
        }
        options_.force_run_in_process = given_.has(Option::force_run_in_process);
        options_.exclude_should_panic = given_.has(Option::exclude_should_panic);
        options_.fail_fast = given_.has(Option::fail_fast);
        return std::nullopt;
    }

    // Either option turns time measuring on, and ensure_time alone also makes an excess an error.
    // With neither, the threshold variables are not read, so a bad value in them stops nothing.
    Failure read_time_options() {
        if (!given_.has(Option::report_time) && !given_.has(Option::ensure_time)) return std::nullopt;
        TimeOptions time;
        time.error_on_excess = given_.has(Option::ensure_time);
        // Pairs each variable with the field of the local `time` that it sets, so one loop serves
        // all three.
        const std::array<std::pair<std::string_view, TimeThreshold*>, 3> kinds{{
            {variable::time_unit, &time.unit},
            {variable::time_integration, &time.integration},
            {variable::time_doc, &time.doc},
        }};
        for (const auto& [name, threshold] : kinds) {
            // The field's present value goes in with the name, and the threshold that comes back
            // replaces it.
            auto read = read_time_threshold(variable_, name, *threshold);
            if (auto* stop = std::get_if<EnvironmentStop>(&read)) return std::move(*stop);
            *threshold = std::get<TimeThreshold>(read);
        }
        options_.time_options = time;
        return std::nullopt;
    }

    Failure read_shuffle() {
        if (given_.has(Option::shuffle) && !unstable_) return error(gated_flag(Option::shuffle));
        // Without the unstable switch the option is an error, but the variable is just ignored.
        options_.shuffle = given_.has(Option::shuffle) || (unstable_ && set_to_other_than_zero(variable::shuffle));
        return std::nullopt;
    }

    Failure read_shuffle_seed() {
        constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
        // The option beats the variable: when it is given, the variable is not even parsed. A bad
        // number in the option is a command line error, one in the variable an EnvironmentStop.
        if (given_.has(Option::shuffle_seed)) {
            if (!unstable_) return error(gated("the \"shuffle-seed\" option"));
            const auto seed = parse_unsigned(given_.value(Option::shuffle_seed), largest);
            if (const auto* failure = std::get_if<NumberError>(&seed)) {
                return error("argument for --shuffle-seed must be a number (error: " + failure->reason + ")");
            }
            options_.shuffle_seed = std::get<std::uint64_t>(seed);
        } else if (unstable_) {
            if (const std::optional<std::string> value = variable_(variable::shuffle_seed)) {
                const auto seed = parse_unsigned(*value, largest);
                if (std::holds_alternative<NumberError>(seed)) {
                    return EnvironmentStop{std::string(variable::shuffle_seed) + " is `" + *value +
                                           "`, should be a number."};
                }
                options_.shuffle_seed = std::get<std::uint64_t>(seed);
            }
        }
        // A seed asks for shuffling by itself.
        if (options_.shuffle_seed) options_.shuffle = true;
        return std::nullopt;
    }

    // Nothing here can fail, so it returns nothing for run to test.
    void read_selection() {
        options_.filter_exact = given_.has(Option::exact);
        options_.list = given_.has(Option::list);
        options_.skip = given_.options[static_cast<std::size_t>(Option::skip)].values;
        options_.bench_benchmarks = given_.has(Option::bench);
        // Tests run unless benchmarks alone are asked for: bench by itself turns them off, bench
        // with test runs both.
        options_.run_tests = !given_.has(Option::bench) || given_.has(Option::test);
        options_.filters = given_.filters;
        // A caller's filter, as one more free argument; empty, it filters nothing.
        if (std::optional<std::string> filter = variable_(variable::test_filter); filter && !filter->empty()) {
            options_.filters.push_back(std::move(*filter));
        }
    }

    Failure read_run_ignored() {
        const bool include = given_.has(Option::include_ignored);
        const bool only = given_.has(Option::ignored);
        // With this pair refused, the choice below need not rank one option above the other.
        if (include && only) return error("the options --include-ignored and --ignored are mutually exclusive");
        options_.run_ignored = include ? RunIgnored::yes : only ? RunIgnored::only : RunIgnored::no;
        return std::nullopt;
    }

    Failure read_test_threads() {
        if (!given_.has(Option::test_threads)) return std::nullopt;
        // The bound is the maximum of size_t, to match the cast that stores the count.
        const auto count = parse_unsigned(given_.value(Option::test_threads), std::numeric_limits<std::size_t>::max());
        if (const auto* failure = std::get_if<NumberError>(&count)) {
            return error("argument for --test-threads must be a number > 0 (error: " + failure->reason + ")");
        }
        // Zero parses as a number, so it needs a test and a message of its own.
        if (std::get<std::uint64_t>(count) == 0) return error("argument for --test-threads must not be 0");
        options_.test_threads = static_cast<std::size_t>(std::get<std::uint64_t>(count));
        return std::nullopt;
    }

    // Values match exactly, in lower case; without the option the setting keeps its default.
    Failure read_color() {
        if (!given_.has(Option::color)) return std::nullopt;
        const std::string& value = given_.value(Option::color);
        if (value == "auto") {
            options_.color = ColorChoice::automatic;
        } else if (value == "always") {
            options_.color = ColorChoice::always;
        } else if (value == "never") {
            options_.color = ColorChoice::never;
        } else {
            return error("argument for --color must be auto, always, or never (was " + value + ")");
        }
        return std::nullopt;
    }

    Failure read_format() {
        // An explicit format beats quiet: quiet counts only where no format is given, so quiet
        // with the format pretty gives pretty.
        if (!given_.has(Option::format)) {
            options_.format = given_.has(Option::quiet) ? OutputFormat::terse : OutputFormat::pretty;
            return std::nullopt;
        }
        const std::string& value = given_.value(Option::format);
        if (value == "pretty") {
            options_.format = OutputFormat::pretty;
        } else if (value == "terse") {
            options_.format = OutputFormat::terse;
        } else if (value == "json" || value == "junit") {
            // The switch is asked for only once the name is known, so a misspelled format gets the
            // list of valid ones instead.
            if (!unstable_) return error(gated("the \"" + value + "\" format"));
            options_.format = value == "json" ? OutputFormat::json : OutputFormat::junit;
        } else {
            return error("argument for --format must be pretty, terse, json or junit (was " + value + ")");
        }
        return std::nullopt;
    }

    // Both are references: the arguments and the lookup must outlive this object.
    const GivenArguments& given_;
    const VariableLookup& variable_;
    RunOptions options_;
    // Set by read_unstable_switch alone; until that has run, every gated option counts as refused.
    bool unstable_ = false;
};

}  // namespace

CommandLine parse_command_line(std::span<const std::string> arguments, const VariableLookup& variable) {
    auto given = read_arguments(arguments);
    if (auto* error = std::get_if<CommandLineError>(&given)) return std::move(*error);
    // The temporary refers to `given`, which lives until the return, and its result is moved out
    // before either ends.
    return Interpretation(std::get<GivenArguments>(given), variable).run();
}

}  // namespace harness
