#include "execution/test_execution.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "execution/check_failure.hpp"
#include "execution/current_thread.hpp"
#include "execution/descriptor_capture.hpp"
#include "execution/failure_report.hpp"
#include "execution/section_tree.hpp"
#include "execution/test_output.hpp"
#include "execution/test_skip.hpp"

namespace harness {

namespace {

enum class PassEnd { returned, thrown, skipped };

// Runs the body once from its top; each way it can fail is recorded against
// the calling thread's test, naming the sections where it failed.
PassEnd run_pass(const TestDescriptor& test, SectionTree& sections) {
    sections.begin_pass();
    try {
        const TestOutcome outcome = test.call();
        if (outcome.succeeded()) return PassEnd::returned;
        const std::string message = outcome.failure_message() + sections.pass_path();
        write_stopped_test_report("failed", message);
        record_failure(message);
        return PassEnd::returned;
    } catch (const CheckFailure&) {
        // The check recorded its failure before it threw.
    } catch (const TestSkip&) {
        // So did the skip.
        return PassEnd::skipped;
    } catch (...) {
        const std::string message = exception_message(std::current_exception()) + sections.exception_path();
        write_stopped_test_report("ended by an exception", message);
        record_failure(message);
    }
    return PassEnd::thrown;
}

// Runs the body once for each of its innermost sections: a failed pass lets
// the sections that remain run, a skip ends the test.
void run_body(const TestDescriptor& test) {
    SectionTree sections;
    PassEnd end = PassEnd::returned;
    do {
        end = run_pass(test, sections);
    } while (end != PassEnd::skipped && sections.end_pass(end == PassEnd::thrown));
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

// How a test that did not skip ended, by its first failure, wherever that
// happened: also a check that the body swallowed, or one on a thread that the
// test started. A failed test keeps what failed it.
void judge(const TestDescriptor& test, const std::optional<std::string>& failure,
           const std::optional<std::string>& failure_position, const ExecutionSettings& settings, TestResult& result) {
    const bool expected = meets_expectation(test.should_panic, failure);
    if (!expected) {
        result.kind = ResultKind::failed;
        if (test.should_panic.expectation == PanicExpectation::no) {
            result.failure_message = failure;
            result.failure_position = failure_position;
            return;
        }
        result.failure_message = failure ? "note: the failure message did not contain the expected text \"" +
                                               test.should_panic.expected_message + "\""
                                         : std::string("note: the test did not fail as expected");
        write_stopped_test_report("failed", *result.failure_message);
        return;
    }
    if (settings.time && settings.time->error_on_excess &&
        reached(*result.exec_time, threshold_for(*settings.time, test.test_type).critical_ms)) {
        result.kind = ResultKind::failed_time_limit;
        return;
    }
    result.kind = ResultKind::ok;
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

TestResult execute_test(const TestDescriptor& test, const std::shared_ptr<TestContext>& context,
                        std::uint64_t thread_number, const ExecutionSettings& settings) {
    TestResult result;
    const ThreadScope scope(context, {test.name, thread_number});
    const auto start = std::chrono::steady_clock::now();
    run_body(test);
    result.duration = std::chrono::steady_clock::now() - start;
    if (settings.time) result.exec_time = result.duration;
    // A failure outweighs a skip, whichever came first: a skip that the
    // test's code swallowed must not hide a check that failed after it.
    const std::optional<std::string> failure = context->first_failure();
    if (!failure) result.skip_reason = context->skip_reason();
    if (result.skip_reason) {
        result.kind = ResultKind::ignored;
    } else {
        judge(test, failure, context->first_failure_position(), settings, result);
    }
    write_kept_test_output();
    take_descriptor_output();
    CapturedText output = context->finish();
    // A skipped test shows as one that its descriptor ignores: without output or time.
    if (result.skip_reason) {
        result.exec_time.reset();
    } else {
        result.captured_output = std::move(output);
    }
    return result;
}

}  // namespace harness
