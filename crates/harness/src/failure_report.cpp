/*
 * Builds the report of a stopped test as one string, naming the calling thread's test or, without
 * one, "main" and 1, then hands it to write_test_output in a single call.
 */
#include "failure_report.hpp"

#include <atomic>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "running_test.hpp"
#include "test_output.hpp"

namespace harness {

namespace {

// Has to stay a string literal, since its data() is passed on as a null-terminated name.
constexpr std::string_view backtrace_variable = "HARNESS_BACKTRACE";

// Set by exchange, so that of threads reporting at once just one adds the hint; reports with a
// backtrace leave it unset.
std::atomic<bool> reported_before{false};

void append_backtrace(std::string& report) {
    report += "stack backtrace:\n";
    const std::vector<std::string> frames = platform::stack_backtrace();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Pads the index to four columns up to 99: 7 gives "   7", 12 gives "  12".
        report += std::to_string(i).insert(0, i < 10 ? "   " : "  ");
        report += ": ";
        report += frames[i];
        report += '\n';
    }
}

}  // namespace

void report_stopped_test(std::string_view how, std::string_view message) {
    const RunningTest* test = running_test();
    std::string report = "\nthread '";
    report += test != nullptr ? test->name : std::string_view{"main"};
    report += "' (";
    report += std::to_string(test != nullptr ? test->thread_number : 1);
    report += ") ";
    report += how;
    report += ":\n";
    report += message;
    report += '\n';
    if (platform::environment_variable(backtrace_variable.data()) == "1") {
        append_backtrace(report);
    } else if (!reported_before.exchange(true)) {
        report += "note: set the environment variable ";
        report += backtrace_variable;
        report += "=1 to see a stack backtrace of a failed check\n";
    }
    write_test_output(platform::Stream::error, report);
}

}  // namespace harness
