#include "harness/run.hpp"

#include <string>
#include <vector>

#include "command_line.hpp"
#include "help_text.hpp"
#include "platform/platform.hpp"
#include "pretty_report.hpp"
#include "report_stream.hpp"
#include "runner.hpp"
#include "test_output.hpp"

namespace harness {

namespace {

constexpr int failure_status = 101;

[[noreturn]] void exit_with_error(std::string_view text) {
    (void)platform::write_stream(platform::Stream::error, text);
    platform::exit_process(failure_status);
}

[[noreturn]] void exit_on_write_error(const ReportWriteError& error) {
    exit_with_error("error: io error when listing tests: " + error.description() + "\n");
}

int run_tests_with(const RunOptions& options, std::span<const TestDescriptor> table, ReportStream& stream) {
    if (options.logfile) stream.write("warning: `--logfile` is deprecated");
    const std::vector<TestDescriptor> tests(table.begin(), table.end());
    PrettyReport report(stream, PrettyReportOptions{});
    const StreamRedirection redirection;
    if (!run_tests(tests, 0, ExecutionSettings{}, report)) platform::exit_process(failure_status);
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
    if (const auto* stop = std::get_if<EnvironmentStop>(&command_line)) {
        exit_with_error("harness: the run cannot start, as an environment variable does not allow it:\n" +
                        stop->message + "\n");
    }
    ReportStream stream;
    try {
        if (std::holds_alternative<HelpRequested>(command_line)) {
            stream.write(help_text(arguments.empty() ? std::string_view{"..."} : std::string_view{arguments.front()}));
            return 0;
        }
        return run_tests_with(std::get<RunOptions>(command_line), table, stream);
    } catch (const ReportWriteError& error) {
        exit_on_write_error(error);
    }
}

}  // namespace harness
