#include "execution/failure_report.hpp"

#include <exception>

#include "execution/current_thread.hpp"
#include "execution/test_output.hpp"
#include "platform/platform.hpp"

namespace harness {

std::string stopped_test_report(std::string_view how, std::string_view message) {
    const ThreadIdentity thread = current_thread();
    std::string report = "\nthread '";
    report += thread.name;
    report += "' (";
    report += std::to_string(thread.number);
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

std::string handled_exception_message() {
    try {
        throw;
    } catch (const std::exception& exception) {
        // what() cannot throw: it is noexcept, so a throwing one ends in std::terminate.
        const char* what = exception.what();
        if (what == nullptr) return "uncaught exception whose what() returned a null pointer";
        return std::string("uncaught exception: ") + what;
    } catch (...) {
        return "uncaught exception of a type that is not std::exception";
    }
}

}  // namespace harness
