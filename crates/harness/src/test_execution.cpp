/*
 * Runs one test on a new thread and turns the way its body ended into a result. run_body reduces a
 * returned outcome or an exception to an optional failure message, and meets_expectation judges
 * that message by what the test expects. execute joins the two, measures the body's time and ties
 * the captured output to the result.
 */
#include "test_execution.hpp"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "check_failure.hpp"
#include "failure_report.hpp"
#include "platform/platform.hpp"
#include "running_test.hpp"

namespace harness {

namespace {

// A failure message, or none when the body ran to its end.
std::optional<std::string> run_body(const TestDescriptor& test) {
    // An exception that left the thread's function would end the whole process through
    // std::terminate, so the last handler takes whatever the others do not.
    try {
        TestOutcome outcome = test.function();
        if (outcome.succeeded()) return std::nullopt;
        write_stopped_test_report("failed", outcome.failure_message());
        return outcome.failure_message();
    } catch (const CheckFailure& failure) {
        // Unlike the other failures, this one writes no report here and only passes its message
        // on.
        return failure.message();
    } catch (const std::exception& exception) {
        std::string message = std::string("uncaught exception: ") + exception.what();
        write_stopped_test_report("ended by an exception", message);
        return message;
    } catch (...) {
        std::string message = "uncaught exception of a type that is not std::exception";
        write_stopped_test_report("ended by an exception", message);
        return message;
    }
}

// Whether the body's end is the one the test expects.
bool meets_expectation(const ShouldPanic& should_panic, const std::optional<std::string>& failure) {
    switch (should_panic.expectation) {
        case PanicExpectation::no: return !failure.has_value();
        case PanicExpectation::yes: return failure.has_value();
        case PanicExpectation::yes_with_message:
            // The expected text may stand anywhere in the message: `out of range` is met by `index
            // 5 out of range`.
            return failure.has_value() && failure->find(should_panic.expected_message) != std::string::npos;
    }
    return false;
}

TestResult execute(const TestDescriptor& test, std::uint64_t thread_number, const ExecutionSettings& settings) {
    TestResult result;
    // May hold a pointer into `result`, which is therefore declared first; null stands for output
    // that is not captured.
    RunningTest running{test.name, thread_number, settings.capture_output ? &result.captured_output : nullptr};
    const RunningTestScope scope(running);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> failure = run_body(test);
    // Read right after the body, so that judging the end and writing the note below are not timed.
    if (settings.measure_time) result.exec_time = std::chrono::steady_clock::now() - start;
    const bool expected = meets_expectation(test.should_panic, failure);
    // A test that should pass gets no note here. A failure can miss the expectation only under
    // `yes_with_message`, so the first note always has an expected text to quote; the second
    // covers a body that did not fail.
    if (!expected && test.should_panic.expectation != PanicExpectation::no) {
        write_stopped_test_report("failed", failure ? "note: the failure message did not contain the expected text \"" +
                                                    test.should_panic.expected_message + "\""
                                              : std::string("note: the test did not fail as expected"));
    }
    result.kind = expected ? ResultKind::ok : ResultKind::failed;
    return result;
}

}  // namespace

TestResult execute_on_own_thread(const TestDescriptor& test, std::uint64_t thread_number,
                                 const ExecutionSettings& settings) {
    TestResult result;
    // The worker uses this frame's variables by reference, so the join must come before the
    // return; it also makes the finished `result` visible to this thread without a lock.
    std::thread worker([&] {
        platform::name_current_thread(test.name);
        result = execute(test, thread_number, settings);
    });
    worker.join();
    return result;
}

}  // namespace harness
