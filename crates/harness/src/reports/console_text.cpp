/*
 * Builds a test's console line in two halves inside a ReportText. The name half ends in " ... "
 * with no line end; the result half adds the word, the time if there is one, and the line end.
 * Neither half writes to a stream, so the caller decides whether they go out together or apart.
 */
#include "reports/console_text.hpp"

#include "execution/test_execution.hpp"
#include "text/time_format.hpp"

namespace harness {

void append_test_name(ReportText& out, const TestDescriptor& test) {
    out += "test ";
    out += test.name;
    if (!test.ignore) {
        // The first match wins: a test that should panic and is also marked compile_fail shows
        // only " - should panic".
        if (test.should_panic.expectation != PanicExpectation::no) {
            out += " - should panic";
        } else if (test.compile_fail) {
            out += " - compile fail";
        } else if (test.no_run) {
            out += " - compile";
        }
    }
    out += " ... ";
}

void append_result(ReportText& out, const TestDescriptor& test, const TestResult& result,
                   const std::optional<TimeOptions>& time) {
    switch (result.kind) {
        case ResultKind::ok: out.colored("ok", Color::green); break;
        case ResultKind::failed: out.colored("FAILED", Color::red); break;
        case ResultKind::failed_time_limit: out.colored("FAILED (time limit exceeded)", Color::red); break;
        case ResultKind::ignored: {
            const std::optional<std::string>& message = ignore_message_of(test, result);
            out.colored(message ? "ignored, " + *message : std::string("ignored"), Color::yellow);
            break;
        }
    }
    if (result.exec_time) {
        out += " <";
        const std::string seconds = seconds_text(*result.exec_time, 3);
        const TimeThreshold* threshold = time ? &threshold_for(*time, test.test_type) : nullptr;
        // The critical level is tried before the warning one, since a time that reached both has
        // to come out red.
        if (threshold != nullptr && reached(*result.exec_time, threshold->critical_ms)) {
            out.colored(seconds, Color::red);
        } else if (threshold != nullptr && reached(*result.exec_time, threshold->warn_ms)) {
            out.colored(seconds, Color::yellow);
        } else {
            out += seconds;
        }
        out += '>';
    }
    out += '\n';
}

}  // namespace harness
