#include "execution/test_execution.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "execution/check_failure.hpp"
#include "execution/failure_report.hpp"
#include "execution/running_test.hpp"

namespace harness {

namespace {

// A failure message, or none when the body ran to its end.
std::optional<std::string> run_body(const TestDescriptor& test) {
    try {
        TestOutcome outcome = test.function();
        if (outcome.succeeded()) return std::nullopt;
        write_stopped_test_report("failed", outcome.failure_message());
        return outcome.failure_message();
    } catch (const CheckFailure& failure) {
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
            return failure.has_value() && failure->find(should_panic.expected_message) != std::string::npos;
    }
    return false;
}

}  // namespace

const TimeThreshold& threshold_for(const TimeOptions& time, TestKind kind) noexcept {
    switch (kind) {
        case TestKind::integration: return time.integration;
        case TestKind::doc: return time.doc;
        case TestKind::unit:
        case TestKind::unknown: break;
    }
    // A test of unknown kind is held to the strictest limits.
    return time.unit;
}

bool reached(std::chrono::nanoseconds time, std::uint64_t threshold_ms) noexcept {
    constexpr std::uint64_t nanoseconds_per_ms = 1'000'000;
    const auto nanoseconds = static_cast<std::uint64_t>(std::max<std::int64_t>(time.count(), 0));
    return nanoseconds / nanoseconds_per_ms >= threshold_ms;
}

TestResult execute_test(const TestDescriptor& test, std::uint64_t thread_number, const ExecutionSettings& settings) {
    TestResult result;
    RunningTest running{test.name, thread_number, settings.capture_output ? &result.captured_output : nullptr};
    const RunningTestScope scope(running);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> failure = run_body(test);
    if (settings.time) result.exec_time = std::chrono::steady_clock::now() - start;
    const bool expected = meets_expectation(test.should_panic, failure);
    if (!expected && test.should_panic.expectation != PanicExpectation::no) {
        write_stopped_test_report("failed", failure ? "note: the failure message did not contain the expected text \"" +
                                                          test.should_panic.expected_message + "\""
                                                    : std::string("note: the test did not fail as expected"));
    }
    result.kind = expected ? ResultKind::ok : ResultKind::failed;
    if (result.kind == ResultKind::ok && settings.time && settings.time->error_on_excess &&
        reached(*result.exec_time, threshold_for(*settings.time, test.test_type).critical_ms)) {
        result.kind = ResultKind::failed_time_limit;
    }
    return result;
}

}  // namespace harness
