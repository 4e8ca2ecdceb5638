#include "harness/checks.hpp"

#include "checks/backtrace.hpp"
#include "checks/call_arguments.hpp"
#include "execution/check_failure.hpp"
#include "execution/current_thread.hpp"
#include "execution/failure_report.hpp"
#include "execution/test_output.hpp"
#include "harness/embedded_source.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

void fail_check(const std::string& message, const SourcePosition& where) {
    std::string how = "panicked at " + source_path(where);
    how += ':';
    how += std::to_string(where.line());
    how += ':';
    how += std::to_string(where.column());
    std::string report = stopped_test_report(how, message);
    append_backtrace_or_hint(report);
    write_test_output(platform::Stream::error, report);
    // Before unwinding, so that no handler on the way can undo the failure.
    record_failure(message);
    throw CheckFailure{};
}

std::string equality_message(std::string_view left, std::string_view right) {
    std::string message = "assertion `left == right` failed\n  left: ";
    message += left;
    message += "\n right: ";
    message += right;
    return message;
}

std::string condition_message(const SourcePosition& where) {
    const EmbeddedSource* source = EmbeddedSource::find(where.file_name());
    const std::optional<std::string> condition =
        source != nullptr ? call_arguments_at(source->text(), where.line(), where.column()) : std::nullopt;
    if (!condition) return "assertion failed (the condition's text is not embedded in this executable)";
    return "assertion failed: " + *condition;
}

std::string index_message(std::size_t length, std::size_t index) {
    return "index out of bounds: the len is " + std::to_string(length) + " but the index is " + std::to_string(index);
}

}  // namespace harness
