#include "harness/run.hpp"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "checks/backtrace.hpp"
#include "checks/name_position.hpp"
#include "cli/command_line.hpp"
#include "cli/decimal.hpp"
#include "cli/help_text.hpp"
#include "cli/shard.hpp"
#include "cli/thread_count.hpp"
#include "cli/time_limits.hpp"
#include "execution/descriptor_capture.hpp"
#include "execution/relay_message.hpp"
#include "execution/runner.hpp"
#include "execution/test_output.hpp"
#include "harness/test.hpp"
#include "platform/platform.hpp"
#include "reports/json_report.hpp"
#include "reports/junit_file.hpp"
#include "reports/junit_report.hpp"
#include "reports/log_file.hpp"
#include "reports/marker_file.hpp"
#include "reports/pretty_report.hpp"
#include "reports/relay_report.hpp"
#include "reports/report_pair.hpp"
#include "reports/report_stream.hpp"
#include "reports/terse_report.hpp"
#include "selection/selection.hpp"
#include "selection/shuffle.hpp"

namespace harness {

namespace {

constexpr int failure_status = 101;

// TEST_PREMATURE_EXIT_FILE: it stands from the start until the harness ends
// the process on its own terms, so that a caller can tell a process that died
// on the way, or whose run a crash, an interrupt, exit() or a time limit cut
// short.
std::optional<std::string>& premature_exit_file() {
    static std::optional<std::string> path;
    return path;
}

// The folder that the run started in, where a fresh process that goes on with
// it starts too.
std::string& start_folder() {
    static std::string folder;
    return folder;
}

void remove_premature_exit_file() noexcept {
    if (const std::optional<std::string>& path = premature_exit_file()) (void)platform::remove_file(*path);
}

// While no test runs, the process ends through its normal exit, which runs
// atexit handlers and static destructors (and so writes coverage data).
[[noreturn]] void exit_with_status(int status) {
    std::exit(status);  // NOLINT(concurrency-mt-unsafe): no test runs
}

[[noreturn]] void exit_with_error(std::string_view text) {
    (void)platform::write_stream(platform::Stream::error, text);
    remove_premature_exit_file();
    exit_with_status(failure_status);
}

// Tests may still run and write through the redirected streams and read their
// descriptors, so the process ends at once, unwinding nothing.
[[noreturn]] void abandon_run_with_error(std::string_view text) {
    (void)platform::write_stream(platform::Stream::error, text);
    platform::exit_process(failure_status);
}

std::string write_error_text(const ReportWriteError& error) {
    return "error: io error when listing tests: " + error.description() + "\n";
}

[[noreturn]] void exit_on_stop(const EnvironmentStop& stop) {
    exit_with_error("harness: the run cannot start, as an environment variable does not allow it:\n" + stop.message +
                    "\n");
}

[[noreturn]] void exit_on_write_error(const ReportWriteError& error) { exit_with_error(write_error_text(error)); }

std::size_t threads_or_exit(const RunOptions& options) {
    auto count = thread_count(options, process_variable);
    if (const auto* stop = std::get_if<EnvironmentStop>(&count)) exit_on_stop(*stop);
    return std::get<std::size_t>(count);
}

std::optional<Shard> shard_or_exit() {
    auto shard = read_shard(process_variable);
    if (const auto* stop = std::get_if<EnvironmentStop>(&shard)) exit_on_stop(*stop);
    return std::get<std::optional<Shard>>(shard);
}

void create_marker_or_exit(std::string_view variable_name) {
    const std::optional<std::string> path = process_path_variable(variable_name);
    if (!path) return;
    if (std::optional<std::string> error = create_marker_file(variable_name, *path)) {
        exit_with_error("error: " + *error + "\n");
    }
}

TimeLimits time_limits_or_exit() {
    auto limits = read_time_limits(process_variable);
    if (const auto* stop = std::get_if<EnvironmentStop>(&limits)) exit_on_stop(*stop);
    return std::get<TimeLimits>(limits);
}

std::unique_ptr<ReportWriter> report_for(OutputFormat format, ReportStream& stream, ConsoleReportOptions options) {
    switch (format) {
        case OutputFormat::terse: return std::make_unique<TerseReport>(stream, options);
        case OutputFormat::json: return std::make_unique<JsonReport>(stream, options.show_output);
        case OutputFormat::junit: return std::make_unique<JunitReport>(stream, options.show_output);
        case OutputFormat::pretty: break;
    }
    return std::make_unique<PrettyReport>(stream, options);
}

// Before the first JSON line or the XML declaration, the warning would break
// the document, so with those formats it goes to standard error, on a line of
// its own.
void warn_of_logfile(OutputFormat format) {
    constexpr std::string_view warning = "warning: `--logfile` is deprecated";
    if (format == OutputFormat::json || format == OutputFormat::junit) {
        (void)platform::write_stream(platform::Stream::error, std::string(warning) + "\n");
    } else {
        ReportStream(ColorMode::none).write(warning);
    }
}

// What the JUnit file names its suite after, so that the files of several
// executables merged keep them apart: Bazel's target, else this program.
std::string junit_suite_name() {
    if (std::optional<std::string> target = process_variable(variable::test_target); target && !target->empty()) {
        return *target;
    }
    const std::vector<std::string> arguments = platform::process_arguments();
    std::string program = arguments.empty() ? std::string() : arguments.front();
    program.erase(0, program.find_last_of("/\\") + 1);
    if (program.ends_with(".exe")) program.resize(program.size() - 4);
    return program.empty() ? std::string("test") : program;
}

// The report, with the log file beside it when one was asked for, and the
// JUnit document in a file when a path for it is given.
class Reports {
public:
    Reports(const RunOptions& options, ReportStream& stream, ConsoleReportOptions console,
            const std::optional<std::string>& junit_path = std::nullopt)
        : report_(report_for(options.format, stream, console)), writer_(report_.get()) {
        if (options.logfile) {
            log_.emplace(*options.logfile);
            writer_ = &logged_.emplace(*writer_, *log_);
        }
        if (junit_path) {
            junit_file_.emplace(*junit_path, options.show_output, junit_suite_name());
            writer_ = &filed_.emplace(*writer_, *junit_file_);
        }
    }

    [[nodiscard]] ReportWriter& writer() noexcept { return *writer_; }

private:
    std::unique_ptr<ReportWriter> report_;
    ReportWriter* writer_;
    std::optional<LogFile> log_;
    std::optional<ReportPair> logged_;
    std::optional<JunitFile> junit_file_;
    std::optional<ReportPair> filed_;
};

void list_selected(const RunOptions& options, const Selection& selection) {
    // A listing is never coloured.
    ReportStream stream(ColorMode::none);
    Reports reports(options, stream, {});
    ReportWriter& writer = reports.writer();
    writer.listing_start();
    for (const TestDescriptor* test : selection.kept) {
        // Where the name stands is found in the embedded source when the
        // descriptor leaves it out, as registered tests and plain rows do.
        const std::optional<NamePosition> position = test->start_col == 0 ? find_name_position(*test) : std::nullopt;
        if (!position) {
            writer.test_listed(*test);
            continue;
        }
        TestDescriptor located = *test;
        located.start_line = position->line;
        located.end_line = position->line;
        located.start_col = position->start_column;
        located.end_col = position->end_column;
        writer.test_listed(located);
    }
    writer.listing_finish();
}

enum class RunEnd { passed, failed, cut_short };

// A filter that a build system's runner passes on (Bazel's --test_filter)
// and that selects no test is a mistyped name, not an empty suite: a run of
// nothing would pass and hide it. A listing, or the command line's own
// filters, may select nothing.
void refuse_caller_filter_of_no_test(const Selection& selection) {
    if (!selection.kept.empty()) return;
    const std::optional<std::string> filter = process_variable(variable::test_filter);
    if (!filter || filter->empty()) return;
    exit_with_error("error: " + std::string(variable::test_filter) + " `" + *filter + "` selects no test\n");
}

// A run of the table's tests by these options, which a crash lets go on in a
// fresh process unless HARNESS_CONTINUE_AFTER_CRASH is 0.
RunSettings run_settings(const RunOptions& options, const TimeLimits& limits, std::span<const TestDescriptor> table) {
    RunSettings settings{
        .threads = options.run_tests ? threads_or_exit(options) : 1,
        .run_tests = options.run_tests,
        .fail_fast = options.fail_fast,
        .show_output = options.show_output,
        .test_timeout = limits.per_test,
        .run_time_limit = limits.whole_run,
        .shuffle_seed = std::nullopt,
        .stopped_status = failure_status,
        .ends_process_when_stopped = true,
        .execution = {.capture_output = !options.no_capture, .time = options.time_options},
    };
    if (process_variable(variable::continue_after_crash) != "0") {
        settings.fresh_process = RunSettings::FreshProcess{.table = table, .folder = start_folder()};
    }
    return settings;
}

// How the run ended; a run that leaves tests running behind ends the process
// without waiting for them.
RunEnd run_selected(const RunOptions& options, Selection& selection, std::span<const TestDescriptor> table) {
    const TimeLimits limits = time_limits_or_exit();
    // The listing stays whole: discovery reads the whole selection from it.
    if (const std::optional<Shard> shard = shard_or_exit()) {
        keep_shard(selection, *shard);
        create_marker_or_exit(variable::shard_status_file);
    }
    RunSettings settings = run_settings(options, limits, table);
    if (options.shuffle) {
        settings.shuffle_seed = options.shuffle_seed.value_or(seed_from_clock());
        shuffle_tests(selection.kept, *settings.shuffle_seed);
    }
    ReportStream stream(choose_color_mode(options.color, !options.no_capture));
    Reports reports(
        options, stream,
        {.names_at_start = settings.threads == 1, .show_output = options.show_output, .time = options.time_options},
        process_path_variable(variable::xml_output_file));
    const StreamRedirection redirection;
    std::optional<DescriptorCapture> descriptors;
    if (settings.execution.capture_output) descriptors.emplace();
    try {
        const RunOutcome outcome = run_tests(selection.kept, selection.filtered_out, settings, reports.writer());
        if (outcome.tests_abandoned) {
            // A run that went on past tests left running is whole.
            if (!outcome.stopped) remove_premature_exit_file();
            platform::exit_process(failure_status);
        }
        if (outcome.stopped) return RunEnd::cut_short;
        return outcome.succeeded ? RunEnd::passed : RunEnd::failed;
    } catch (const ReportWriteError& error) {
        stream.write_held_if_possible();
        abandon_run_with_error(write_error_text(error));
    } catch (const std::exception& error) {
        stream.write_held_if_possible();
        abandon_run_with_error(std::string("error: the run stopped: ") + error.what() + "\n");
    }
}

// The process that goes on with a run after a crash: it runs the tests that
// the variable names, by the options of the same command line, and tells
// how they go on the channel it was given, not on the console; the process
// that started it reports them, with the JUnit file, the log file and the
// protocol's marker files.
[[noreturn]] void go_on_with_run(std::span<const TestDescriptor> table, std::string_view variable_value) {
    const std::size_t space = variable_value.find(' ');
    std::optional<Continuation> continuation;
    std::intptr_t channel = 0;
    if (space != std::string_view::npos) {
        const auto number = parse_unsigned(variable_value.substr(0, space),
                                           static_cast<std::uint64_t>(std::numeric_limits<std::intptr_t>::max()));
        if (const auto* value = std::get_if<std::uint64_t>(&number)) {
            channel = static_cast<std::intptr_t>(*value);
            continuation = decode_continuation(variable_value.substr(space + 1));
        }
    }
    if (!continuation ||
        std::ranges::any_of(continuation->tests, [&](std::size_t index) { return index >= table.size(); })) {
        exit_with_error("error: " + std::string(variable::continued_run) +
                        " is the harness's own, for the process that goes on with a run, and cannot be read: `" +
                        std::string(variable_value) + "`\n");
    }
    const CommandLine command_line = parse_command_line(platform::process_arguments(), process_variable);
    const auto* options = std::get_if<RunOptions>(&command_line);
    if (options == nullptr || options->list || !options->run_tests) {
        exit_with_error("error: the run cannot go on in this process, whose command line asks for no run\n");
    }
    show_backtraces(options->backtraces);
    std::vector<const TestDescriptor*> tests;
    tests.reserve(continuation->tests.size());
    for (const std::size_t index : continuation->tests) tests.push_back(&table[index]);
    RunSettings settings = run_settings(*options, time_limits_or_exit(), table);
    settings.run_time_limit = continuation->time_left;
    settings.first_thread_number = continuation->next_thread_number;
    RelayReport relay(platform::FileHandle{channel}, table);
    platform::keep_to_this_process(platform::FileHandle{channel});
    const StreamRedirection redirection;
    std::optional<DescriptorCapture> descriptors;
    if (settings.execution.capture_output) descriptors.emplace();
    bool succeeded = false;
    try {
        const RunOutcome outcome = run_tests(tests, 0, settings, relay);
        relay.finish(outcome.stopped);
        if (outcome.tests_abandoned) platform::exit_process(failure_status);
        succeeded = outcome.succeeded;
    } catch (const ReportWriteError& error) {
        abandon_run_with_error("error: the run could not go on: " + error.description() + "\n");
    } catch (const std::exception& error) {
        abandon_run_with_error(std::string("error: the run stopped: ") + error.what() + "\n");
    }
    descriptors.reset();
    exit_with_status(succeeded ? 0 : failure_status);
}

}  // namespace

int run_registered_tests() {
    // Kept to the end: tests that a run abandons still read their descriptors.
    static const std::vector<TestDescriptor> tests = TestRegistration::all();
    return run_registered_tests(tests);
}

int run_registered_tests(std::span<const TestDescriptor> table) {
    platform::prepare_process();
    start_folder() = platform::absolute_path(".");
    if (std::optional<std::string> continued = process_variable(variable::continued_run)) {
        // Not for the programs that its tests start, which may be runs of their own.
        platform::unset_environment_variable(variable::continued_run.data());
        go_on_with_run(table, *continued);
    }
    create_marker_or_exit(variable::premature_exit_file);
    // Removed by this path at the end, whatever folder a test moved to.
    if (std::optional<std::string> path = process_path_variable(variable::premature_exit_file)) {
        premature_exit_file() = platform::absolute_path(*path);
    }
    const std::vector<std::string> arguments = platform::process_arguments();
    const CommandLine command_line = parse_command_line(arguments, process_variable);
    if (const auto* error = std::get_if<CommandLineError>(&command_line)) {
        exit_with_error("error: " + error->message + "\n");
    }
    if (const auto* stop = std::get_if<EnvironmentStop>(&command_line)) exit_on_stop(*stop);
    try {
        if (std::holds_alternative<HelpRequested>(command_line)) {
            ReportStream(ColorMode::none)
                .write(help_text(arguments.empty() ? std::string_view{"..."} : std::string_view{arguments.front()}));
            remove_premature_exit_file();
            return 0;
        }
        const auto& options = std::get<RunOptions>(command_line);
        show_backtraces(options.backtraces);
        if (options.logfile) warn_of_logfile(options.format);
        if (const std::optional<std::string> fault = table_fault(table)) exit_with_error("error: " + *fault + "\n");
        Selection selection = select_tests(table, options);
        if (!options.list) refuse_caller_filter_of_no_test(selection);
        RunEnd end = RunEnd::passed;
        if (options.list) {
            list_selected(options, selection);
        } else {
            end = run_selected(options, selection, table);
        }
        if (end != RunEnd::cut_short) remove_premature_exit_file();
        if (end != RunEnd::passed) exit_with_status(failure_status);
        return 0;
    } catch (const ReportWriteError& error) {
        exit_on_write_error(error);
    }
}

}  // namespace harness
