// GoogleTest has EXPECT_EQ and others of its own: the harness's go by their
// prefixed names here.
#define HARNESS_NO_SHORT_NAMES

#include "harness/skip.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "execution/current_thread.hpp"
#include "execution/test_execution.hpp"
#include "execution/test_output.hpp"
#include "harness/checks.hpp"
#include "harness/thread.hpp"

namespace {

using harness::PanicExpectation;
using harness::ResultKind;
using harness::TestDescriptor;
using harness::TestResult;

void skips_body() {
    // Must not reach the result: the table below expects empty captured output for every case that
    // ends as ignored.
    std::cout << "written before the skip\n";
    harness::skip("needs the carrier's sandbox");
}

void swallows_skip_body() {
    try {
        harness::skip("swallowed");
    } catch (...) {
        // Code under test that swallows everything.
    }
}

// The catch stops the unwinding but not the record of the skip, so this body and the one before it
// differ only in the check that follows. That failure outranks the skip: the result is failed,
// with no skip reason.
void fails_after_skip_body() {
    try {
        harness::skip("came first");
    } catch (...) {
    }
    HARNESS_CHECK_EQ(1, 2);
}

// The reverse order: a failure already recorded is not undone by a later skip. Serves two rows,
// failed when no failure is expected and ok when one is, both without a skip reason.
void skips_after_swallowed_failure_body() {
    try {
        HARNESS_CHECK_EQ(1, 2);
    } catch (...) {
    }
    harness::skip("too late");
}

// The skip is called on the worker, yet the whole test is expected to end as ignored, with the
// worker's reason. This needs harness::thread, which ties the worker to the test; a plain
// std::thread belongs to none.
void worker_skips_body() {
    harness::thread worker([] { harness::skip("the worker has no sandbox"); });
    worker.join();
    std::cout << "the body goes on\n";
}

// skip_reason serves twice: as the reason expected, and, by being set at all, as the sign that
// output and time must be absent.
struct Case {
    const char* what = nullptr;
    harness::TestFunction function = nullptr;
    PanicExpectation should_panic = PanicExpectation::no;
    ResultKind kind = ResultKind::ok;
    std::optional<std::string> skip_reason;
};

TEST(Skip, EndsTheTestAsIgnoredUnlessItFails) {
    const Case cases[] = {
        {"skips", harness::test_function<skips_body>, PanicExpectation::no, ResultKind::ignored,
         "needs the carrier's sandbox"},
        {"catch-all around the skip", harness::test_function<swallows_skip_body>, PanicExpectation::no,
         ResultKind::ignored, "swallowed"},
        {"failure after a swallowed skip", harness::test_function<fails_after_skip_body>, PanicExpectation::no,
         ResultKind::failed, std::nullopt},
        {"failure before the skip", harness::test_function<skips_after_swallowed_failure_body>, PanicExpectation::no,
         ResultKind::failed, std::nullopt},
        {"should fail, skips", harness::test_function<skips_body>, PanicExpectation::yes, ResultKind::ignored,
         "needs the carrier's sandbox"},
        {"should fail, failed before the skip", harness::test_function<skips_after_swallowed_failure_body>,
         PanicExpectation::yes, ResultKind::ok, std::nullopt},
        {"a thread of the test skips", harness::test_function<worker_skips_body>, PanicExpectation::no,
         ResultKind::ignored, "the worker has no sandbox"},
    };
    const harness::StreamRedirection redirection;
    harness::begin_run();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDescriptor test;
        test.name = "skipper";
        test.function = c.function;
        test.should_panic.expectation = c.should_panic;
        const TestResult result = harness::execute_test(test, std::make_shared<harness::TestContext>(test.name, true),
                                                        2, {.capture_output = true, .time = harness::TimeOptions{}});
        EXPECT_EQ(result.kind, c.kind) << result.captured_output;
        EXPECT_EQ(result.skip_reason, c.skip_reason);
        // A skipped test shows as an ignored one: no output, no time.
        const bool skipped = c.skip_reason.has_value();
        // For "failure before the skip" the reason is nullopt, so skipped is false and output is
        // required; that body prints nothing itself, so the text has to come from the failed
        // check.
        EXPECT_EQ(result.captured_output.empty(), skipped) << result.captured_output;
        EXPECT_EQ(result.exec_time.has_value(), !skipped);
    }
    // Failures and skips inside the cases, the worker's included, count for their own test and
    // leave nothing against the run.
    EXPECT_FALSE(harness::take_failure_outside_tests());
}

TEST(Skip, OnAThreadOfNoTestFailsTheRun) {
    harness::begin_run();
    bool unwound = false;
    std::thread stray([&unwound] {
        try {
            harness::skip("belongs nowhere");
        } catch (...) {
            // Shows that skip still throws here; uncaught, the exception would leave the thread's
            // function and terminate the process.
            unwound = true;
        }
    });
    // Joining first makes the plain bool safe to read without a lock or an atomic.
    stray.join();
    EXPECT_TRUE(unwound);
    EXPECT_TRUE(harness::take_failure_outside_tests());
}

}  // namespace
