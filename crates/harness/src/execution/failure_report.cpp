#include "execution/failure_report.hpp"

#include "execution/running_test.hpp"
#include "execution/test_output.hpp"
#include "platform/platform.hpp"

namespace harness {

std::string stopped_test_report(std::string_view how, std::string_view message) {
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
    return report;
}

void write_stopped_test_report(std::string_view how, std::string_view message) {
    write_test_output(platform::Stream::error, stopped_test_report(how, message));
}

}  // namespace harness
