#include "harness/run.hpp"

#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "pretty_report.hpp"
#include "report_stream.hpp"
#include "runner.hpp"
#include "test_output.hpp"

namespace harness {

namespace {

constexpr int failure_status = 101;

[[noreturn]] void exit_on_write_error(const ReportWriteError& error) {
    (void)platform::write_stream(platform::Stream::error,
                                 "error: io error when listing tests: " + error.description() + "\n");
    platform::exit_process(failure_status);
}

}  // namespace

int run_registered_tests(std::span<const TestDescriptor> table) {
    platform::prepare_process();
    const std::vector<TestDescriptor> tests(table.begin(), table.end());
    ReportStream stream;
    PrettyReport report(stream, PrettyReportOptions{});
    bool succeeded = false;
    try {
        const StreamRedirection redirection;
        succeeded = run_tests(tests, 0, ExecutionSettings{}, report);
    } catch (const ReportWriteError& error) {
        exit_on_write_error(error);
    }
    if (!succeeded) platform::exit_process(failure_status);
    return 0;
}

}  // namespace harness
