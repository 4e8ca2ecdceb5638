/*
 * Builds the texts that tell why a test or a whole run ended: a report headed by the thread, notes
 * on stopped runs and timeouts, and the message of an uncaught exception. The functions return
 * strings, except for the one that also hands its report on to be written. Each text starts and
 * ends with a newline, apart from the exception messages and action words, which are set into
 * longer ones.
 */
#include "execution/failure_report.hpp"

#include <exception>

#include "execution/current_thread.hpp"
#include "execution/test_output.hpp"
#include "platform/platform.hpp"

namespace harness {

namespace {

// Kept per thread, since the terminate handler runs on the thread whose what() threw and must not
// see another thread's state.
constinit thread_local bool describing = false;

}  // namespace

bool describing_an_exception() noexcept { return describing; }

std::string stopped_test_report(std::string_view how, std::string_view message) {
    return thread_report(current_thread(), how, message);
}

// Thread "main" with number 1, how "crashed" and message "x" give the line "thread 'main' (1)
// crashed:" with "x" on the next.
std::string thread_report(ThreadIdentity thread, std::string_view how, std::string_view message) {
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
    write_failure_report(stopped_test_report(how, message));
}

std::string_view alarm_action(const platform::Alarm& alarm) noexcept {
    // Everything but an exit counts as a crash here, std::terminate included; stopped_run_note
    // words interrupts itself and does not ask.
    return alarm.kind == platform::AlarmKind::exit ? "ended the process" : "crashed";
}

// An interrupt names no thread, even when a raiser is given. For other alarms a null raiser reads
// as "a thread of no test".
std::string stopped_run_note(const platform::Alarm& alarm, const ThreadRecord* raiser, std::string_view cause,
                             bool while_test_ran) {
    const std::string_view during = while_test_ran ? " while this test ran" : "";
    std::string note = "\nnote: the run was ";
    if (alarm.kind == platform::AlarmKind::interrupt) {
        note += "interrupted";
        note += during;
    } else {
        note += "stopped";
        note += during;
        note += ", as ";
        if (raiser != nullptr) {
            note += "thread '";
            note += raiser->identity.name;
            note += "' (";
            note += std::to_string(raiser->identity.number);
            note += ")";
        } else {
            note += "a thread of no test";
        }
        note += ' ';
        note += alarm_action(alarm);
    }
    note += ": ";
    note += cause;
    note += '\n';
    return note;
}

std::string timed_out_note(std::chrono::nanoseconds limit) {
    // The cast drops fractions: a limit of 1500 ms is told as "1 second", one of 900 ms as "0
    // seconds".
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return "\nnote: the test timed out: it ran for longer than " + std::to_string(seconds) +
           (seconds == 1 ? " second\n" : " seconds\n");
}

std::string run_timed_out_note() { return "\nnote: the test timed out: the run's time was nearly out\n"; }

// Rethrows to learn the type, so the pointer must not be null; terminate_reason checks that before
// it calls.
std::string exception_message(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& thrown) {
        // what() is noexcept: one that throws ends in std::terminate, which
        // tells it by this.
        describing = true;
        // If this call throws, the reset after it is not reached, and the flag is still set when
        // the terminate handler asks.
        const char* what = thrown.what();
        describing = false;
        if (what == nullptr) return "uncaught exception whose what() returned a null pointer";
        return std::string("uncaught exception: ") + what;
    } catch (...) {
        return "uncaught exception of a type that is not std::exception";
    }
}

}  // namespace harness
