#include "harness/run.hpp"

#include <string>
#include <vector>

#include "command_line.hpp"
#include "help_text.hpp"
#include "platform/platform.hpp"
#include "pretty_report.hpp"
#include "report_stream.hpp"
#include "runner.hpp"
#include "selection.hpp"
#include "shuffle.hpp"
#include "test_output.hpp"
#include "thread_count.hpp"

namespace harness {

namespace {

constexpr int failure_status = 101;

[[noreturn]] void exit_with_error(std::string_view text) {
    (void)platform::write_stream(platform::Stream::error, text);
    platform::exit_process(failure_status);
}

[[noreturn]] void exit_on_stop(const EnvironmentStop& stop) {
    exit_with_error("harness: the run cannot start, as an environment variable does not allow it:\n" + stop.message +
                    "\n");
}

[[noreturn]] void exit_on_write_error(const ReportWriteError& error) {
    exit_with_error("error: io error when listing tests: " + error.description() + "\n");
}

std::size_t threads_or_exit(const RunOptions& options) {
    auto count = thread_count(options, process_variable);
    if (const auto* stop = std::get_if<EnvironmentStop>(&count)) exit_on_stop(*stop);
    return std::get<std::size_t>(count);
}

// Returns only when every test passed; a failed run ends the process, which
// also leaves tests abandoned by fail fast behind without waiting for them.
int run_selected(const RunOptions& options, std::span<const TestDescriptor> table, ReportStream& stream) {
    if (options.logfile) stream.write("warning: `--logfile` is deprecated");
    Selection selection = select_tests(table, options);
    RunSettings settings{
        .threads = options.run_tests ? threads_or_exit(options) : 1,
        .run_tests = options.run_tests,
        .fail_fast = options.fail_fast,
        .shuffle_seed = std::nullopt,
        .execution = {.capture_output = !options.no_capture, .time = options.time_options},
    };
    if (options.shuffle) {
        settings.shuffle_seed = options.shuffle_seed.value_or(seed_from_clock());
        shuffle_tests(selection.kept, *settings.shuffle_seed);
    }
    PrettyReport report(stream, {.names_at_start = settings.threads == 1, .show_output = options.show_output});
    const StreamRedirection redirection;
    if (!run_tests(selection.kept, selection.filtered_out, settings, report)) platform::exit_process(failure_status);
    return 0;
}

}  // namespace

int run_registered_tests(std::span<const TestDescriptor> table) {
    platform::prepare_process();
    const std::vector<std::string> arguments = platform::process_arguments();
    const CommandLine command_line = parse_command_line(arguments, process_variable);
    if (const auto* error = std::get_if<CommandLineError>(&command_line)) {
        exit_with_error("error: " + error->message + "\n");
    }
    if (const auto* stop = std::get_if<EnvironmentStop>(&command_line)) exit_on_stop(*stop);
    ReportStream stream;
    try {
        if (std::holds_alternative<HelpRequested>(command_line)) {
            stream.write(help_text(arguments.empty() ? std::string_view{"..."} : std::string_view{arguments.front()}));
            return 0;
        }
        return run_selected(std::get<RunOptions>(command_line), table, stream);
    } catch (const ReportWriteError& error) {
        exit_on_write_error(error);
    }
}

}  // namespace harness
