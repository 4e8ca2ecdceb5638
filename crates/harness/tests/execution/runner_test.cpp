/*
 * Runs small test bodies through `run_tests` and checks what the run reports. The helper `run`
 * passes descriptors to the runner with a `RecordingEvents` that keeps each event, result and
 * final tally, and the tests then compare those. The bodies talk to the tests through file-level
 * flags and counters, which outlive a run, so tests reset those they depend on. The last group
 * stops runs or leaves tests running; its descriptors must outlive the run, and its waiting
 * threads end only once `released` is set.
 */
#include "execution/runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "execution/test_output.hpp"
#include "harness/checks.hpp"
#include "harness/skip.hpp"
#include "harness/thread.hpp"
#include "support/test_platform.hpp"

namespace {

using harness::PanicExpectation;
using harness::ResultKind;
using harness::TestDescriptor;
using harness::TestOutcome;
using harness::TestResult;

// Lets a test body wait until the run has told that it runs long.
std::mutex long_lock;
// Notified after each name is added to `told_long`. Waiters check the list again under
// `long_lock`, so a name that was told before they began to wait is not missed.
std::condition_variable long_told;
// The tests that the run has told of, guarded by long_lock.
std::vector<std::string> told_long;

// Records every event it receives.
class RecordingEvents final : public harness::RunEvents {
public:
    // One line of text per event, in the order received, so that a test can compare a whole run
    // with a list of strings.
    std::vector<std::string> events;
    // Follows the order of the test_result events, which is the order of completion and not always
    // that of the descriptors. A test told as not run adds nothing here.
    std::vector<TestResult> results;
    // Empty until `run_finish`, so a test that finds a value also knows that the run got that far.
    std::optional<harness::RunTally> tally;

    void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override {
        // Only the presence of a seed is recorded, as its value would make the text differ from
        // run to run.
        events.push_back("run_start " + std::to_string(test_count) + (shuffle_seed ? " seeded" : ""));
    }
    void test_start(const TestDescriptor& test) override { events.push_back("test_start " + test.name); }
    void test_running_long(const TestDescriptor& test) override {
        events.push_back("test_running_long " + test.name);
        // The waiting bodies read `told_long` on their own threads, hence the lock. The name goes
        // in before the notification, so that a woken body finds it.
        const std::lock_guard lock(long_lock);
        told_long.push_back(test.name);
        long_told.notify_all();
    }
    void test_result(const TestDescriptor& test, const TestResult& result) override {
        events.push_back("test_result " + test.name);
        results.push_back(result);
    }
    void test_not_run(const TestDescriptor& test, std::string_view reason) override {
        events.push_back("test_not_run " + test.name + ": " + std::string(reason));
    }
    bool run_finish(const harness::RunTally& finished) override {
        events.emplace_back("run_finish");
        tally = finished;
        return finished.succeeded();
    }
};

// What one run leaves for a test to examine: the runner's own verdict beside everything its events
// reported.
struct RecordedRun {
    bool succeeded;
    // Cut short by an alarm or a time limit.
    bool stopped;
    // Tests were left running.
    bool abandoned;
    RecordingEvents recorded;
};

RecordedRun run(const std::vector<TestDescriptor>& tests, std::size_t filtered_out = 0,
                const harness::RunSettings& settings = {}) {
    RecordedRun outcome{false, false, false, {}};
    // The runner gets pointers into the caller's vector, not copies. The vector must therefore
    // live as long as any thread that still reads a descriptor, which for abandoned tests is
    // longer than this call.
    std::vector<const TestDescriptor*> kept;
    for (const TestDescriptor& test : tests) kept.push_back(&test);
    // A local that spans the call to `run_tests`, so the redirection is in place before the first
    // body writes and ends when this helper returns.
    const harness::StreamRedirection redirection;
    const harness::RunOutcome ran = harness::run_tests(kept, filtered_out, settings, outcome.recorded);
    outcome.succeeded = ran.succeeded;
    outcome.stopped = ran.stopped;
    outcome.abandoned = ran.tests_abandoned;
    return outcome;
}

// Sets only the name and the function. Every other field keeps its default, and callers change the
// ones that their case is about before they start the run.
TestDescriptor test(std::string name, harness::TestFunction function) {
    TestDescriptor descriptor;
    descriptor.name = std::move(name);
    descriptor.function = function;
    return descriptor;
}

TestOutcome passes() { return TestOutcome::success(); }

void check_fails_body() { CHECK_EQ(1, 2); }
// `test_function` adapts a body that returns nothing to the `TestFunction` type. The body is a
// template argument, so the result is a plain constant that fits in a descriptor.
constexpr harness::TestFunction check_fails = harness::test_function<check_fails_body>;

void condition_fails_body() { CHECK(1 > 2); }
constexpr harness::TestFunction condition_fails = harness::test_function<condition_fails_body>;

TestOutcome returns_failure() { return TestOutcome::failure("went wrong"); }

TestOutcome returns_empty_failure() { return TestOutcome::failure(""); }

TestOutcome throws_runtime_error() { throw std::runtime_error("boom"); }

TestOutcome throws_int() { throw 7; }

// A `what()` that returns null is legal to write, but building a string from it is undefined
// behaviour, so the runner has to test the pointer before it makes its report.
struct NullWhat : std::exception {
    [[nodiscard]] const char* what() const noexcept override { return nullptr; }
};
TestOutcome throws_null_what() { throw NullWhat{}; }

// The catch-all stops the check's exception from leaving the body, which then returns normally.
// The failure can reach the result only if the check recorded it before throwing.
void swallows_check_body() {
    try {
        CHECK_EQ(1, 2);
    } catch (...) {
        // Code under test that swallows everything.
    }
}
constexpr harness::TestFunction swallows_check = harness::test_function<swallows_check_body>;

void helper_fails_body() {
    // The failed check ends the helper's function only. The join then returns as usual and the
    // test's own body goes on, so the output holds the first and last lines but not the middle
    // one.
    harness::thread helper([] {
        std::cout << "from the helper\n";
        CHECK_EQ(3, 4);
        std::cout << "never written\n";
    });
    helper.join();
    std::cout << "after the join\n";
}
constexpr harness::TestFunction helper_fails = harness::test_function<helper_fails_body>;

void helper_throws_body() {
    // The handle goes out of scope without a join. A joinable `std::thread` would end the process
    // at that point, whereas here the exception must become this test's failure.
    harness::thread helper([](int value) { throw std::runtime_error("helper " + std::to_string(value)); }, 5);
}
constexpr harness::TestFunction helper_throws = harness::test_function<helper_throws_body>;

void helper_passes_body() {
    int seen = 0;
    harness::thread helper([&seen](int value) { seen = value; }, 9);
    // The join must come before the read of `seen`, which the helper writes through a reference
    // without any lock.
    helper.join();
    CHECK_EQ(seen, 9);
}
constexpr harness::TestFunction helper_passes = harness::test_function<helper_passes_body>;

// A check on a thread that the test started without the harness.
void stray_check_body() {
    // A plain `std::thread` carries no link to the running test, so the harness cannot tell which
    // test the failed check belongs to.
    std::thread stray([] {
        try {
            CHECK_EQ(5, 6);
        } catch (...) {
            // Kept from ending the process.
        }
    });
    stray.join();
}
constexpr harness::TestFunction stray_check = harness::test_function<stray_check_body>;

TestOutcome writes_output() {
    // Three streams take turns, so the expected text also proves that their output is merged in
    // the order written. The last line uses a character and a flushing `std::endl`, which take
    // other paths through the stream.
    std::cout << "to out\n";
    std::cerr << "to err\n";
    std::clog << "to log\n";
    std::cout << "out again" << '!' << std::endl;
    return TestOutcome::success();
}

void writes_then_fails_body() {
    std::cout << "before the check\n";
    CHECK_EQ(1, 2);
}
constexpr harness::TestFunction writes_then_fails = harness::test_function<writes_then_fails_body>;

// Atomic because a body runs on a thread other than the one that reads the flag.
std::atomic<bool> ignored_body_ran{false};
TestOutcome marks_ignored_run() {
    ignored_body_ran = true;
    return TestOutcome::success();
}

// The message that `CHECK_EQ(1, 2)` produces, kept apart from the position line that comes before
// it in the report.
constexpr std::string_view equality_message = "assertion `left == right` failed\n  left: 1\n right: 2";

TEST(RunTests, RaisesTheEventsInRunOrder) {
    TestDescriptor skipped = test("skipped", passes);
    skipped.ignore = true;
    // With the default settings one test runs at a time, so the events come in a fixed order and
    // can be compared exactly. The ignored test still has a start and a result, in its place among
    // the others.
    const RecordedRun result = run({test("first", passes), test("second", check_fails), skipped, test("last", passes)});
    EXPECT_EQ(result.recorded.events,
              (std::vector<std::string>{"run_start 4", "test_start first", "test_result first", "test_start second",
                                        "test_result second", "test_start skipped", "test_result skipped",
                                        "test_start last", "test_result last", "run_finish"}));
}

TEST(RunTests, EmptyRunStartsAndFinishes) {
    // The 3 stands for tests removed by a filter before the run. It appears in the tally but does
    // not count towards the total, and a run with nothing left to do succeeds.
    const RecordedRun result = run({}, 3);
    EXPECT_EQ(result.recorded.events, (std::vector<std::string>{"run_start 0", "run_finish"}));
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->total, 0U);
    EXPECT_EQ(result.recorded.tally->filtered_out, 3U);
    EXPECT_TRUE(result.succeeded);
}

// Threads are numbered from 2 in the order tests start; ignored tests start none.
TEST(RunTests, ResultFollowsHowTheBodyEnds) {
    TestDescriptor ignored = test("ignored", marks_ignored_run);
    ignored.ignore = true;
    ignored.ignore_message = "not ready";
    // File-level state may hold the mark of an earlier run, which would make the check below fail
    // for the wrong reason.
    ignored_body_ran = false;
    // The numbers in the reports follow from this list: `passes` takes 2, the ignored test takes
    // none, `returns_failure` takes 3, and so on up to `swallows_check` with 8.
    const RecordedRun result = run({test("passes", passes), ignored, test("returns_failure", returns_failure),
                                    test("throws_runtime_error", throws_runtime_error), test("throws_int", throws_int),
                                    test("check_fails", check_fails), test("throws_null_what", throws_null_what),
                                    test("swallows_check", swallows_check)});
    const std::vector<TestResult>& results = result.recorded.results;
    ASSERT_EQ(results.size(), 8U);

    EXPECT_EQ(results[0].kind, ResultKind::ok);
    EXPECT_EQ(results[0].captured_output, "");

    EXPECT_EQ(results[1].kind, ResultKind::ignored);
    EXPECT_EQ(results[1].captured_output, "");
    EXPECT_FALSE(ignored_body_ran);

    EXPECT_EQ(results[2].kind, ResultKind::failed);
    EXPECT_EQ(results[2].captured_output, "\nthread 'returns_failure' (3) failed:\nwent wrong\n");

    EXPECT_EQ(results[3].kind, ResultKind::failed);
    EXPECT_EQ(results[3].captured_output,
              "\nthread 'throws_runtime_error' (4) ended by an exception:\nuncaught exception: boom\n");

    EXPECT_EQ(results[4].kind, ResultKind::failed);
    EXPECT_EQ(results[4].captured_output,
              "\nthread 'throws_int' (5) ended by an exception:\n"
              "uncaught exception of a type that is not std::exception\n");

    EXPECT_EQ(results[5].kind, ResultKind::failed);
    // Stops at the colon after the file name, so the line and column of the check are not compared
    // and the body may move within the file.
    const std::string report_start =
        "\nthread 'check_fails' (6) panicked at " + native_path("crates/harness/tests/execution/runner_test.cpp") + ":";
    EXPECT_TRUE(results[5].captured_output.view().starts_with(report_start)) << results[5].captured_output;
    // Looks for the line break before the message as well, so the message must begin a line of its
    // own right after the position.
    EXPECT_NE(results[5].captured_output.view().find(":\n" + std::string(equality_message) + "\n"), std::string::npos)
        << results[5].captured_output;

    EXPECT_EQ(results[6].kind, ResultKind::failed);
    EXPECT_EQ(results[6].captured_output,
              "\nthread 'throws_null_what' (7) ended by an exception:\n"
              "uncaught exception whose what() returned a null pointer\n");

    // Swallowed by the body, the check still fails its test.
    EXPECT_EQ(results[7].kind, ResultKind::failed);
    EXPECT_TRUE(results[7].captured_output.view().starts_with("\nthread 'swallows_check' (8) panicked at "))
        << results[7].captured_output;

    EXPECT_FALSE(result.succeeded);
}

// A failure is a failure even when it says nothing.
TEST(RunTests, AReturnedFailureWithAnEmptyMessageFails) {
    const RecordedRun result = run({test("fails_silently", returns_empty_failure), test("passes", passes)});
    ASSERT_EQ(result.recorded.results.size(), 2U);
    const TestResult& silent = result.recorded.results[0];
    EXPECT_EQ(silent.kind, ResultKind::failed);
    // The second line break ends the empty message, so the report keeps the same shape as one that
    // has text.
    EXPECT_EQ(silent.captured_output, "\nthread 'fails_silently' (2) failed:\n\n");
    // An optional that holds an empty string, not an empty optional: code that tests the text
    // instead of the optional would take this failure for none.
    EXPECT_EQ(silent.failure_message, std::optional<std::string>(""));
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->failed, 1U);
    ASSERT_EQ(result.recorded.tally->failures.size(), 1U);
    EXPECT_EQ(result.recorded.tally->failures[0].name, "fails_silently");
    EXPECT_FALSE(result.succeeded);
}

TEST(RunTests, ThreadsThatATestStartsThroughTheHarnessArePartOfIt) {
    TestDescriptor expects_helper_failure = test("expects_helper_failure", helper_fails);
    // The expected text comes from the helper's check, so this test passes only if a helper's
    // message is held against the expectation of the test that started it.
    expects_helper_failure.should_panic = {PanicExpectation::yes_with_message, "right: 4"};
    const RecordedRun result = run({test("helper_fails", helper_fails), test("helper_throws", helper_throws),
                                    test("helper_passes", helper_passes), expects_helper_failure});
    const std::vector<TestResult>& results = result.recorded.results;
    ASSERT_EQ(results.size(), 4U);

    // Test threads take 2 to 5 as the tests start; each helper takes the next number as it starts.
    EXPECT_EQ(results[0].kind, ResultKind::failed);
    const std::string_view helper_output = results[0].captured_output.view();
    // One test runs at a time, so `helper_fails` has number 2 and its helper 3, then
    // `helper_throws` has 4 and its helper 5. A helper has no name of its own and is shown as
    // unnamed.
    EXPECT_TRUE(helper_output.starts_with("from the helper\n\nthread '<unnamed>' (3) panicked at ")) << helper_output;
    EXPECT_NE(helper_output.find(":\nassertion `left == right` failed\n  left: 3\n right: 4\n"), std::string::npos)
        << helper_output;
    EXPECT_TRUE(helper_output.ends_with("after the join\n")) << helper_output;
    EXPECT_EQ(helper_output.find("never written"), std::string::npos);

    EXPECT_EQ(results[1].kind, ResultKind::failed);
    EXPECT_EQ(results[1].captured_output,
              "\nthread '<unnamed>' (5) ended by an exception:\nuncaught exception: helper 5\n");

    EXPECT_EQ(results[2].kind, ResultKind::ok);
    EXPECT_EQ(results[3].kind, ResultKind::ok) << results[3].captured_output;
    EXPECT_FALSE(result.succeeded);
}

TEST(RunTests, ACheckThatFailsOnAThreadOfNoTestFailsTheRun) {
    const RecordedRun result = run({test("stray_check", stray_check), test("passes", passes)});
    ASSERT_EQ(result.recorded.results.size(), 2U);
    // Its report goes to standard error, not into the test that started the thread.
    EXPECT_EQ(result.recorded.results[0].kind, ResultKind::ok);
    EXPECT_EQ(result.recorded.results[0].captured_output, "");
    ASSERT_TRUE(result.recorded.tally.has_value());
    // The check counts against the run as a whole. The tally shows no failed test, yet the run
    // fails, so counting failures alone is not enough to judge a run.
    EXPECT_TRUE(result.recorded.tally->failed_beyond_results);
    EXPECT_EQ(result.recorded.tally->failed, 0U);
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.stopped);

    // The next run starts without it.
    const RecordedRun next = run({test("passes", passes)});
    // Shows that a run takes the failure with it: if the record stayed set, every later run in
    // this process would fail too.
    EXPECT_TRUE(next.succeeded);
}

TEST(RunTests, ACheckThatFailedBeforeTheRunFailsIt) {
    // As in main, before main starts the run; its report goes to standard error.
    HARNESS_EXPECT_EQ(1, 2);
    // The run picks up a failure recorded before it began. The second run below then succeeds,
    // because the first has already used that record up.
    const RecordedRun result = run({test("passes", passes)});
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_TRUE(result.recorded.tally->failed_beyond_results);
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(run({test("passes", passes)}).succeeded);
}

TEST(RunTests, ConditionOfAFileWithoutEmbeddedTextIsNotQuoted) {
    const RecordedRun result = run({test("condition_fails", condition_fails)});
    ASSERT_EQ(result.recorded.results.size(), 1U);
    EXPECT_EQ(result.recorded.results[0].kind, ResultKind::failed);
    EXPECT_NE(result.recorded.results[0].captured_output.view().find(
                  ":\nassertion failed (the condition's text is not embedded in this executable)\n"),
              std::string::npos)
        << result.recorded.results[0].captured_output;
}

TEST(RunTests, CapturesWhatEachTestWritesToTheStandardStreams) {
    // The silent test sits between two that write, so text left over from the first would show up
    // in its output.
    const RecordedRun result = run(
        {test("writes_output", writes_output), test("passes", passes), test("writes_then_fails", writes_then_fails)});
    const std::vector<TestResult>& results = result.recorded.results;
    ASSERT_EQ(results.size(), 3U);
    EXPECT_EQ(results[0].captured_output, "to out\nto err\nto log\nout again!\n");
    EXPECT_EQ(results[1].captured_output, "");
    // The check's report follows what the test wrote before it.
    EXPECT_TRUE(results[2].captured_output.view().starts_with(
        "before the check\n\nthread 'writes_then_fails' (4) panicked at "))
        << results[2].captured_output;
}

TEST(RunTests, TallyCountsResultsAndKeepsOutputsInCompletionOrder) {
    TestDescriptor ignored = test("ignored", passes);
    ignored.ignore = true;
    const std::vector<TestDescriptor> tests{test("writes_output", writes_output),
                                            test("returns_failure", returns_failure), ignored, test("passes", passes),
                                            test("throws_int", throws_int)};
    const RecordedRun result = run(tests, 2, {.show_output = true});
    ASSERT_TRUE(result.recorded.tally.has_value());
    const harness::RunTally& tally = *result.recorded.tally;
    // The total is the sum of 2 passed, 2 failed and 1 ignored. The 2 that were filtered out stand
    // beside it and are not part of it.
    EXPECT_EQ(tally.total, 5U);
    EXPECT_EQ(tally.passed, 2U);
    EXPECT_EQ(tally.failed, 2U);
    EXPECT_EQ(tally.ignored, 1U);
    EXPECT_EQ(tally.measured, 0U);
    EXPECT_EQ(tally.filtered_out, 2U);

    ASSERT_EQ(tally.successes.size(), 2U);
    EXPECT_EQ(tally.successes[0].name, "writes_output");
    // A passing test's output is in the tally only because `show_output` is set. The test that
    // wrote nothing keeps its entry too, with empty text.
    EXPECT_EQ(tally.successes[0].output, "to out\nto err\nto log\nout again!\n");
    EXPECT_EQ(tally.successes[1].name, "passes");
    EXPECT_EQ(tally.successes[1].output, "");

    ASSERT_EQ(tally.failures.size(), 2U);
    EXPECT_EQ(tally.failures[0].name, "returns_failure");
    EXPECT_EQ(tally.failures[0].output, "\nthread 'returns_failure' (3) failed:\nwent wrong\n");
    EXPECT_EQ(tally.failures[1].name, "throws_int");
    EXPECT_TRUE(tally.time_failures.empty());
    EXPECT_FALSE(result.succeeded);

    // Unless their output is shown, passing tests leave only their count.
    const RecordedRun unshown = run(tests, 2);
    ASSERT_TRUE(unshown.recorded.tally.has_value());
    EXPECT_EQ(unshown.recorded.tally->passed, 2U);
    EXPECT_TRUE(unshown.recorded.tally->successes.empty());
    // Failures keep their entries whatever the setting, since their output is needed to explain
    // them.
    EXPECT_EQ(unshown.recorded.tally->failures.size(), 2U);
}

TEST(RunTests, SucceedsWhenNoTestFails) {
    // The body would fail if it ran, so the success of this run also shows that an ignored body is
    // not called.
    TestDescriptor ignored = test("ignored", returns_failure);
    ignored.ignore = true;
    const RecordedRun result = run({test("a", passes), ignored, test("b", writes_output)});
    EXPECT_TRUE(result.succeeded);
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->passed, 2U);
    EXPECT_EQ(result.recorded.tally->failed, 0U);
}

TEST(RunTests, ExpectedFailuresPassAndUnexpectedEndsFail) {
    // An empty `note` means that the output must hold no note at all, not that the note is empty.
    struct Case {
        const char* what;
        harness::TestFunction function;
        harness::ShouldPanic should_panic;
        ResultKind kind;
        std::string_view note;
    };
    const Case cases[] = {
        {"failed check, any failure expected", check_fails, {PanicExpectation::yes, ""}, ResultKind::ok, ""},
        {"exception, any failure expected", throws_runtime_error, {PanicExpectation::yes, ""}, ResultKind::ok, ""},
        {"returned failure, any failure expected", returns_failure, {PanicExpectation::yes, ""}, ResultKind::ok, ""},
        {"passed, failure expected",
         passes,
         {PanicExpectation::yes, ""},
         ResultKind::failed,
         "note: the test did not fail as expected\n"},
        {"message contains the text",
         check_fails,
         {PanicExpectation::yes_with_message, "left == right"},
         ResultKind::ok,
         ""},
        {"message contains an exception's text",
         throws_runtime_error,
         {PanicExpectation::yes_with_message, "boom"},
         ResultKind::ok,
         ""},
        {"message lacks the text",
         check_fails,
         {PanicExpectation::yes_with_message, "index out of bounds"},
         ResultKind::failed,
         "note: the failure message did not contain the expected text \"index out of bounds\"\n"},
        {"empty returned failure, any failure expected",
         returns_empty_failure,
         {PanicExpectation::yes, ""},
         ResultKind::ok,
         ""},
        {"empty returned failure, message expected",
         returns_empty_failure,
         {PanicExpectation::yes_with_message, "went wrong"},
         ResultKind::failed,
         "note: the failure message did not contain the expected text \"went wrong\"\n"},
        {"passed, message expected",
         passes,
         {PanicExpectation::yes_with_message, "left == right"},
         ResultKind::failed,
         "note: the test did not fail as expected\n"},
    };
    // Each case is a run of its own, so thread numbers begin again and the test has number 2 every
    // time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDescriptor descriptor = test("should_panic", c.function);
        descriptor.should_panic = c.should_panic;
        const RecordedRun result = run({descriptor});
        ASSERT_EQ(result.recorded.results.size(), 1U);
        const TestResult& outcome = result.recorded.results[0];
        EXPECT_EQ(outcome.kind, c.kind);
        // The verdict of a run with a single test must agree with that test's result.
        EXPECT_EQ(result.succeeded, c.kind == ResultKind::ok);
        if (c.note.empty()) {
            // Both notes begin with these words, so the search covers either of them.
            EXPECT_EQ(outcome.captured_output.view().find("note: the"), std::string::npos) << outcome.captured_output;
        } else {
            // Compared with the end of the output only, as a check that failed with the wrong
            // message has written its own report first.
            const std::string note_report = "\nthread 'should_panic' (2) failed:\n" + std::string(c.note);
            EXPECT_TRUE(outcome.captured_output.view().ends_with(note_report)) << outcome.captured_output;
        }
    }
}

std::atomic<std::thread::id> body_thread{};
// Not atomic, unlike the id above it: the test reads it only after the run has ended and the
// body's thread has finished writing.
std::string body_thread_name;
TestOutcome records_its_thread() {
    body_thread = std::this_thread::get_id();
    body_thread_name = current_thread_name();
    return TestOutcome::success();
}

TEST(RunTests, RunsEachTestOnAThreadOfItsOwnNamedAfterIt) {
    // Starts as this thread's id, so a body that never ran, or that ran on this thread, fails the
    // comparison further down.
    body_thread = std::this_thread::get_id();
    const std::string name = "records_its_thread";
    const RecordedRun result = run({test(name, records_its_thread)});
    ASSERT_EQ(result.recorded.results.size(), 1U);
    EXPECT_EQ(result.recorded.results[0].kind, ResultKind::ok);
    EXPECT_NE(body_thread.load(), std::this_thread::get_id());
    EXPECT_NE(body_thread.load(), std::thread::id{});
    // Linux keeps 15 bytes of a name; Windows keeps it whole.
    EXPECT_TRUE(name.starts_with(body_thread_name)) << body_thread_name;
    // The starts-with check would accept an empty name, so a lower bound is needed. The full name
    // has 18 bytes and becomes `records_its_thr` where 15 are kept.
    EXPECT_GE(body_thread_name.size(), 15U);
}

// Tests that pass only when `rendezvous_size` of them run at the same time.
constexpr int rendezvous_size = 4;
std::mutex rendezvous_lock;
// Each arrival notifies every waiter, and the last one makes the condition true for all of them.
std::condition_variable rendezvous_changed;
int rendezvous_arrived = 0;
TestOutcome meets_the_others() {
    std::unique_lock lock(rendezvous_lock);
    // The count only rises. Once the fourth test has arrived the condition stays true, so a test
    // that leaves early cannot strand one that has yet to wake.
    ++rendezvous_arrived;
    rendezvous_changed.notify_all();
    // The limit only keeps a broken runner from hanging the test.
    const bool met = rendezvous_changed.wait_for(lock, std::chrono::seconds(30),
                                                 [] { return rendezvous_arrived >= rendezvous_size; });
    return met ? TestOutcome::success() : TestOutcome::failure("ran without the others");
}

std::atomic<int> running_now{0};
std::atomic<int> most_at_once{0};
TestOutcome counts_the_others() {
    const int now = ++running_now;
    // Raises the maximum without a lock. A failed exchange loads the current value into `seen`:
    // with `now` at 3 and `seen` at 1, another thread storing 2 makes the exchange fail, then 3 is
    // compared with 2 and tried again. The loop ends once `seen` is at least `now`.
    for (int seen = most_at_once; now > seen && !most_at_once.compare_exchange_weak(seen, now);) {
    }
    // Keeps the body running long enough for others to overlap with it; without it even a runner
    // with no limit might seem to keep to one.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    --running_now;
    return TestOutcome::success();
}

TEST(RunTests, RunsAsManyTestsAtOnceAsItHasThreads) {
    std::vector<TestDescriptor> tests;
    for (int i = 0; i < rendezvous_size; ++i) tests.push_back(test("meets_" + std::to_string(i), meets_the_others));
    // Passing needs all four at once, so fewer working threads than asked for would leave the
    // bodies waiting until their time is up.
    const RecordedRun together = run(tests, 0, {.threads = rendezvous_size});
    ASSERT_TRUE(together.recorded.tally.has_value());
    EXPECT_EQ(together.recorded.tally->passed, 4U);

    tests.clear();
    for (int i = 0; i < 12; ++i) tests.push_back(test("counts_" + std::to_string(i), counts_the_others));
    const RecordedRun limited = run(tests, 0, {.threads = 3});
    ASSERT_TRUE(limited.recorded.tally.has_value());
    EXPECT_EQ(limited.recorded.tally->passed, 12U);
    // Only the upper bound is strict. How many of the three threads overlap depends on the
    // machine, so the lower bound asks for no more than one.
    EXPECT_LE(most_at_once.load(), 3);
    EXPECT_GE(most_at_once.load(), 1);
}

// How long a test must run before it is told of, less what its thread may
// take to start.
std::chrono::milliseconds least_time_before_told{0};

// Passes once the run has told that the test named `Name` runs long, not
// before it has run for `least_time_before_told`.
template <const char* Name>
TestOutcome runs_until_told_long() {
    // Taken inside the body, after the thread has started. The time measured here may be shorter
    // than the runner's own, so the minimum is set well below the runner's delay.
    const auto started = std::chrono::steady_clock::now();
    std::unique_lock lock(long_lock);
    // The limit only keeps a broken runner from hanging the test.
    const bool told = long_told.wait_for(lock, std::chrono::seconds(10),
                                         [] { return std::ranges::find(told_long, Name) != told_long.end(); });
    if (!told) return TestOutcome::failure("never told it runs long");
    if (std::chrono::steady_clock::now() - started < least_time_before_told) {
        return TestOutcome::failure("told it runs long too soon");
    }
    return TestOutcome::success();
}

// Arrays at namespace scope, because a string literal cannot be a template argument. The same
// array names the descriptor and the body's `Name`, so the two cannot drift apart.
constexpr char runs_long[] = "runs_long";
constexpr char long_first[] = "long_first";
constexpr char long_beside[] = "long_beside";
constexpr char long_later[] = "long_later";

// An event that is missing gives the size of the list, which lies beyond every real position. An
// expected notice that never came therefore also fails the comparison that it comes before the
// result.
std::ptrdiff_t position_of(const std::vector<std::string>& events, const std::string& event) {
    return std::ranges::find(events, event) - events.begin();
}

TEST(RunTests, TellsOnceOfATestThatRunsLongWithSeveralThreads) {
    // The list outlives each run, and a name left from an earlier one would let the body pass
    // without being told.
    told_long.clear();
    // The body ends only when it is told, so the short delay of 1 ms needs no matching sleep. The
    // second thread lets the other test run while the first waits.
    const RecordedRun result = run({test(runs_long, runs_until_told_long<runs_long>), test("passes", passes)}, 0,
                                   {.threads = 2, .running_long_after = std::chrono::milliseconds(1)});
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->passed, 2U);
    EXPECT_EQ(std::ranges::count(result.recorded.events, std::string("test_running_long runs_long")), 1);
    EXPECT_LT(position_of(result.recorded.events, "test_running_long runs_long"),
              position_of(result.recorded.events, "test_result runs_long"));
}

// Two tests run long together; the third starts only once one of them has
// ended, and so runs long later: each is told of once, when it has itself run
// long.
TEST(RunTests, TellsOfEachTestThatRunsLongWheneverItDoes) {
    told_long.clear();
    // Well below the 300 ms after which the runner tells, as a loaded machine
    // may take long to start a thread; a test told from the run's start
    // rather than its own (long_later starts after 300 ms) is told at once.
    least_time_before_told = std::chrono::milliseconds(100);
    const RecordedRun result =
        run({test(long_first, runs_until_told_long<long_first>), test(long_beside, runs_until_told_long<long_beside>),
             test(long_later, runs_until_told_long<long_later>)},
            0, {.threads = 2, .running_long_after = std::chrono::milliseconds(300)});
    // Set back at once, since the body is a shared template and a run with a shorter delay would
    // fail under this minimum.
    least_time_before_told = std::chrono::milliseconds(0);
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->passed, 3U);
    // Adds the reason each body returned to this test's output, as the passed count alone does not
    // say which wait went wrong.
    for (const harness::TestOutput& failure : result.recorded.tally->failures) {
        ADD_FAILURE() << failure.name << ": " << failure.output;
    }
    const std::vector<std::string>& events = result.recorded.events;
    for (const std::string name : {long_first, long_beside, long_later}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::ranges::count(events, "test_running_long " + name), 1);
        EXPECT_LT(position_of(events, "test_running_long " + name), position_of(events, "test_result " + name));
    }
    // Two threads are held by the first two tests, so the third can start only after one of them
    // has ended. The earlier of the two results is therefore the bound, whichever test it belongs
    // to.
    EXPECT_GT(position_of(events, "test_start long_later"),
              std::min(position_of(events, "test_result long_first"), position_of(events, "test_result long_beside")));
}

TEST(RunTests, FailFastStartsNothingAfterTheFirstFailure) {
    const RecordedRun result = run({test("fails", check_fails), test("passes", passes)}, 0, {.fail_fast = true});
    ASSERT_EQ(result.recorded.results.size(), 1U);
    EXPECT_EQ(result.recorded.results[0].kind, ResultKind::failed);
    EXPECT_FALSE(result.succeeded);
    // Ended by choice, not cut short.
    EXPECT_FALSE(result.stopped);
    ASSERT_TRUE(result.recorded.tally.has_value());
    // The total still counts the test that never started: 1 failed and 0 passed do not add up to 2
    // here.
    EXPECT_EQ(result.recorded.tally->total, 2U);
    EXPECT_EQ(result.recorded.tally->failed, 1U);
    EXPECT_EQ(result.recorded.tally->passed, 0U);
}

// Every kind's critical time is 0 ms, so each test that ends as it should reaches it.
constexpr harness::TimeOptions all_critical_at_once{
    .error_on_excess = true, .unit = {0, 0}, .integration = {0, 0}, .doc = {0, 0}};

TEST(RunTests, FailFastStopsAtAFailureByTime) {
    const RecordedRun result = run({test("passes_too_late", passes), test("never_starts", passes)}, 0,
                                   {.fail_fast = true, .execution = {.time = all_critical_at_once}});
    // The second test leaves no event at all. Ending by fail-fast does not tell the remaining
    // tests as not run, unlike a run that is stopped.
    EXPECT_EQ(result.recorded.events, (std::vector<std::string>{"run_start 2", "test_start passes_too_late",
                                                                "test_result passes_too_late", "run_finish"}));
    ASSERT_EQ(result.recorded.results.size(), 1U);
    EXPECT_EQ(result.recorded.results[0].kind, ResultKind::failed_time_limit);
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->failed, 1U);
    EXPECT_EQ(result.recorded.tally->time_failures.size(), 1U);
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.stopped);
}

void skips_body() { harness::skip("no sandbox here"); }
// The kinds not under test get 60,000 ms, far more than these bodies take, so only the limit set
// to 0 can be reached. The constant after it swaps the two sides.
constexpr harness::TimeOptions unit_critical_at_once{
    .error_on_excess = true, .unit = {0, 0}, .integration = {60'000, 60'000}, .doc = {60'000, 60'000}};
constexpr harness::TimeOptions others_critical_at_once{
    .error_on_excess = true, .unit = {60'000, 60'000}, .integration = {0, 0}, .doc = {0, 0}};
// The limits are exceeded just the same, but `error_on_excess` is off, so the result must stay ok.
constexpr harness::TimeOptions times_only_shown{
    .error_on_excess = false, .unit = {0, 0}, .integration = {0, 0}, .doc = {0, 0}};

// Only a test that ended as expected is failed by its time: any other failure
// is what the result shows. A test of unknown kind has the unit limits.
TEST(RunTests, EnsureTimeJudgesTheTimeOfTestsThatEndedAsExpected) {
    using harness::TestKind;
    // The defaults describe an ordinary test of unknown kind that should pass.
    struct Case {
        const char* what = nullptr;
        harness::TestFunction function = nullptr;
        PanicExpectation should_panic = PanicExpectation::no;
        TestKind kind = TestKind::unknown;
        harness::TimeOptions time;
        ResultKind result = ResultKind::ok;
    };
    // The cases separate two questions: whether a result is judged by time at all, and which
    // kind's limit applies. A failure that was expected counts as a good end and is judged; a skip
    // or any other failure is not.
    const Case cases[] = {
        {"passed", passes, PanicExpectation::no, TestKind::unit, unit_critical_at_once, ResultKind::failed_time_limit},
        {"failed a check", check_fails, PanicExpectation::no, TestKind::unit, unit_critical_at_once,
         ResultKind::failed},
        {"returned a failure", returns_failure, PanicExpectation::no, TestKind::unit, unit_critical_at_once,
         ResultKind::failed},
        {"failed as expected", check_fails, PanicExpectation::yes, TestKind::unit, unit_critical_at_once,
         ResultKind::failed_time_limit},
        {"passed, failure expected", passes, PanicExpectation::yes, TestKind::unit, unit_critical_at_once,
         ResultKind::failed},
        {"skipped", harness::test_function<skips_body>, PanicExpectation::no, TestKind::unit, unit_critical_at_once,
         ResultKind::ignored},
        {"passed, times only reported", passes, PanicExpectation::no, TestKind::unit, times_only_shown, ResultKind::ok},
        {"unknown kind, unit limit reached", passes, PanicExpectation::no, TestKind::unknown, unit_critical_at_once,
         ResultKind::failed_time_limit},
        {"unknown kind, other limits reached", passes, PanicExpectation::no, TestKind::unknown, others_critical_at_once,
         ResultKind::ok},
        {"integration, unit limit reached", passes, PanicExpectation::no, TestKind::integration, unit_critical_at_once,
         ResultKind::ok},
        {"integration, its limit reached", passes, PanicExpectation::no, TestKind::integration, others_critical_at_once,
         ResultKind::failed_time_limit},
        {"doc, unit limit reached", passes, PanicExpectation::no, TestKind::doc, unit_critical_at_once, ResultKind::ok},
        {"doc, its limit reached", passes, PanicExpectation::no, TestKind::doc, others_critical_at_once,
         ResultKind::failed_time_limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDescriptor descriptor = test("timed", c.function);
        // Sets the expectation alone, so no message text is required of the failure.
        descriptor.should_panic.expectation = c.should_panic;
        descriptor.test_type = c.kind;
        const RecordedRun result = run({descriptor}, 0, {.execution = {.time = c.time}});
        ASSERT_EQ(result.recorded.results.size(), 1U);
        const TestResult& outcome = result.recorded.results[0];
        EXPECT_EQ(outcome.kind, c.result) << outcome.captured_output;
        // A failure other than by time keeps what failed the test.
        EXPECT_EQ(outcome.failure_message.has_value(), c.result == ResultKind::failed);
        ASSERT_TRUE(result.recorded.tally.has_value());
        // A failure by time is listed here and carries no failure message, which keeps it apart
        // from a test whose body went wrong.
        EXPECT_EQ(result.recorded.tally->time_failures.size(), c.result == ResultKind::failed_time_limit ? 1U : 0U);
    }
}

TestOutcome sleeps() {
    // A sleep lasts at least the time asked for, so the lower bounds on the measured times hold
    // however loaded the machine is. No upper bound is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return TestOutcome::success();
}

TEST(RunTests, MeasuresRunTimesWhenAsked) {
    const RecordedRun timed = run({test("sleeps", sleeps)}, 0, {.execution = {.time = harness::TimeOptions{}}});
    ASSERT_EQ(timed.recorded.results.size(), 1U);
    ASSERT_TRUE(timed.recorded.results[0].exec_time.has_value());
    EXPECT_GE(*timed.recorded.results[0].exec_time, std::chrono::milliseconds(2));
    ASSERT_TRUE(timed.recorded.tally.has_value());
    // The run contains the test, so its time can never be less than the test's own.
    EXPECT_GE(timed.recorded.tally->run_time, *timed.recorded.results[0].exec_time);

    const RecordedRun untimed = run({test("sleeps", sleeps)});
    ASSERT_EQ(untimed.recorded.results.size(), 1U);
    // Time options, even default ones, are what turns the measuring of single tests on. The time
    // of the whole run is measured without them.
    EXPECT_FALSE(untimed.recorded.results[0].exec_time.has_value());
    ASSERT_TRUE(untimed.recorded.tally.has_value());
    EXPECT_GE(untimed.recorded.tally->run_time, std::chrono::milliseconds(2));
}

// How many test bodies run at this moment, and whether one that runs alone is among them.
std::atomic<int> bodies_running{0};
std::atomic<int> most_bodies_at_once{0};
std::atomic<bool> alone_running{false};

TestOutcome shares_the_run() {
    const int now = ++bodies_running;
    for (int seen = most_bodies_at_once; now > seen && !most_bodies_at_once.compare_exchange_weak(seen, now);) {
    }
    // The flag is read before and after the sleep, so a test that runs alone is noticed whether it
    // was there first or came in while this one slept.
    const bool beside_alone_at_start = alone_running;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool beside_alone_at_end = alone_running;
    --bodies_running;
    if (beside_alone_at_start || beside_alone_at_end) return TestOutcome::failure("ran beside a test that runs alone");
    return TestOutcome::success();
}

TestOutcome wants_the_run_alone() {
    // Raised before the count, so that a test which shares the run can notice it from the very
    // start of this body.
    alone_running = true;
    const int at_start = ++bodies_running;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const int at_end = bodies_running;
    --bodies_running;
    alone_running = false;
    // The count includes this test, so 1 means alone. If 3 were seen at the end, the message would
    // name 2 others.
    if (at_start != 1 || at_end != 1) {
        return TestOutcome::failure("ran beside " + std::to_string(std::max(at_start, at_end) - 1) + " others");
    }
    return TestOutcome::success();
}

TEST(RunTests, ATestThatRunsAloneRunsWhileNoOtherDoes) {
    std::vector<TestDescriptor> tests;
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        // Picks 3, 9, 15 and so on up to 57, which is 10 tests of 60. Each has sharing tests on
        // both sides, so the runner must empty its threads and fill them again many times.
        const bool alone = i % 6 == 3;
        TestDescriptor descriptor =
            test((alone ? "alone_" : "shares_") + std::to_string(i), alone ? wants_the_run_alone : shares_the_run);
        descriptor.runs_alone = alone;
        names.push_back("test_start " + descriptor.name);
        tests.push_back(std::move(descriptor));
    }
    // Cleared so that the later check for overlap sees this run's maximum alone.
    most_bodies_at_once = 0;
    const RecordedRun result = run(tests, 0, {.threads = 6});
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->passed, 60U);
    for (const harness::TestOutput& failure : result.recorded.tally->failures) {
        ADD_FAILURE() << failure.name << ": " << failure.output;
    }
    // The others still run side by side, and every test starts in its order.
    EXPECT_GT(most_bodies_at_once.load(), 1);
    std::vector<std::string> starts;
    std::ranges::copy_if(result.recorded.events, std::back_inserter(starts),
                         [](const std::string& event) { return event.starts_with("test_start "); });
    // Waiting for a test that runs alone must not let later ones overtake it, so the starts are
    // compared with the order of the descriptors.
    EXPECT_EQ(starts, names);
}

}  // namespace

namespace {

using namespace std::chrono_literals;

// The threads of tests that a run abandons go on and read their descriptors
// until the process ends: these tests keep theirs, never freed, in storage that
// static references reach.
const std::vector<TestDescriptor>& kept_for_good(std::vector<TestDescriptor> tests) {
    // Allocated and never deleted: a static vector would be destroyed at exit, while abandoned
    // threads might still read it. Moving the argument in keeps the descriptors themselves, which
    // `run` then points to.
    return *new std::vector<TestDescriptor>(std::move(tests));
}

// Raised by one test at the very end of its body, for another to wait for.
std::atomic<bool> first_ended{false};
// Lets the threads of tests that a run abandoned end.
std::atomic<bool> released{false};

void ends_first_body() {
    struct RaisesTheFlag {
        RaisesTheFlag() = default;
        RaisesTheFlag(const RaisesTheFlag&) = delete;
        RaisesTheFlag& operator=(const RaisesTheFlag&) = delete;
        // Runs while the failed check's exception unwinds the body, so the flag rises after the
        // check has made its report but before the runner has the result.
        ~RaisesTheFlag() { first_ended = true; }
    } const raises;
    std::cout << "written before the end\n";
    CHECK_EQ(1, 2);
}

void terminates_after_the_first_body() {
    while (!first_ended) std::this_thread::sleep_for(1ms);
    // The first test's result is on its way, or in, when the run stops.
    std::this_thread::sleep_for(50ms);
    // Called with no exception in flight, which the expected report states in so many words.
    std::terminate();
}

TestOutcome waits_for_release() {
    while (!released) std::this_thread::sleep_for(1ms);
    return TestOutcome::success();
}

// The 200 ms put its end well after both tests of the first pair have started and well before the
// limit of 1 s, which fixes the order of the events.
TestOutcome passes_after_a_while() {
    std::this_thread::sleep_for(200ms);
    return TestOutcome::success();
}

void interrupts_the_process_body() {
    // The body must not return after this, or the test might end in the ordinary way before the
    // run is stopped.
    interrupt_this_process();
    // Still running when the run stops.
    while (!released) std::this_thread::sleep_for(1ms);
}

TEST(RunTestsStopped, AnAlarmKeepsTheResultsOfTestsThatHadEnded) {
    // Must be cleared before the run starts, or the second body would not wait for the first.
    first_ended = false;
    static const std::vector<TestDescriptor>& tests =
        kept_for_good({test("ends_first", harness::test_function<ends_first_body>),
                       test("terminates", harness::test_function<terminates_after_the_first_body>)});
    // Both bodies are under way together, so the stop can come while the first result is still
    // being handed over. That result must be kept and not replaced by one that blames the stop.
    const RecordedRun result = run(tests, 0, {.threads = 2});
    const std::vector<TestResult>& results = result.recorded.results;
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(results[0].kind, ResultKind::failed);
    EXPECT_TRUE(
        results[0].captured_output.view().starts_with("written before the end\n\nthread 'ends_first' (2) panicked at "))
        << results[0].captured_output;
    EXPECT_NE(results[0].captured_output.view().find(equality_message), std::string::npos)
        << results[0].captured_output;
    // The result of a test that had already ended must not mention that the run was stopped.
    EXPECT_EQ(results[0].captured_output.view().find("stopped"), std::string::npos) << results[0].captured_output;
    EXPECT_EQ(results[1].kind, ResultKind::failed);
    EXPECT_EQ(results[1].captured_output,
              "\nthread 'terminates' (3) crashed:\nstd::terminate was called: no exception was being handled\n");
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->failed, 2U);
    // Set although both failures have results of their own, because the alarm concerns the process
    // and not just one test.
    EXPECT_TRUE(result.recorded.tally->failed_beyond_results);
    EXPECT_FALSE(result.succeeded);
}

// Each test past its limit fails and is left running; the others start and
// end as they would have.
TEST(RunTestsStopped, ATestAtItsTimeLimitFailsAndTheRunGoesOn) {
    released = false;
    static const std::vector<TestDescriptor>& tests =
        kept_for_good({test("waits", waits_for_release), test("passes_late", passes_after_a_while),
                       test("waits_too", waits_for_release), test("starts_after", passes)});
    // `waits` starts at 0 s and fails at 1 s. `passes_late` ends at 0.2 s and gives its place to
    // `waits_too`, which fails at 1.2 s. `starts_after` gets the place freed at 1 s, so its result
    // comes before that of `waits_too`.
    const RecordedRun result = run(tests, 0, {.threads = 2, .test_timeout = 1s});
    // Lets the abandoned threads leave their loops. It must come after the run, or the waiting
    // bodies would pass instead of reaching the limit.
    released = true;
    const std::vector<std::string> events{
        "run_start 4",           "test_start waits",  "test_start passes_late",  "test_result passes_late",
        "test_start waits_too",  "test_result waits", "test_start starts_after", "test_result starts_after",
        "test_result waits_too", "run_finish"};
    EXPECT_EQ(result.recorded.events, events);
    const std::vector<TestResult>& results = result.recorded.results;
    ASSERT_EQ(results.size(), 4U);
    EXPECT_EQ(results[0].kind, ResultKind::ok);
    const std::string timed_out = "\nnote: the test timed out: it ran for longer than 1 second\n";
    // Results are in order of completion, so 1 is `waits` and 3 is `waits_too`, while 0 and 2 are
    // the tests that passed.
    for (const std::size_t at : {1U, 3U}) {
        EXPECT_EQ(results[at].kind, ResultKind::failed);
        EXPECT_EQ(results[at].captured_output, timed_out);
        EXPECT_TRUE(results[at].timed_out);
    }
    EXPECT_FALSE(results[0].timed_out);
    EXPECT_EQ(results[2].kind, ResultKind::ok);
    ASSERT_TRUE(result.recorded.tally.has_value());
    EXPECT_EQ(result.recorded.tally->failed, 2U);
    EXPECT_FALSE(result.succeeded);
    // Leaving tests running does not count as being cut short: every test here had its turn.
    EXPECT_FALSE(result.stopped);
    EXPECT_TRUE(result.abandoned);
}

// Those it never started are told as not run, and why.
TEST(RunTestsStopped, TheTestsStillRunningWhenTheRunsTimeIsOutFail) {
    released = false;
    static const std::vector<TestDescriptor>& tests = kept_for_good(
        {test("passes", passes), test("waits", waits_for_release), test("left", passes), test("left_too", passes)});
    // One test runs at a time, so `waits` holds the only place when the 100 ms are over and the
    // two after it never start.
    const RecordedRun result = run(tests, 0, {.run_time_limit = 100ms});
    released = true;
    const std::string why = ": not run: the run was stopped, as its time was nearly out";
    const std::vector<std::string> events{
        "run_start 4",       "test_start passes",       "test_result passes",          "test_start waits",
        "test_result waits", "test_not_run left" + why, "test_not_run left_too" + why, "run_finish"};
    EXPECT_EQ(result.recorded.events, events);
    const std::vector<TestResult>& results = result.recorded.results;
    // The tests that never started have events but no results, so only two of the four appear
    // here.
    ASSERT_EQ(results.size(), 2U);
    EXPECT_EQ(results[0].kind, ResultKind::ok);
    EXPECT_EQ(results[1].kind, ResultKind::failed);
    EXPECT_EQ(results[1].captured_output, "\nnote: the test timed out: the run's time was nearly out\n");
    EXPECT_TRUE(results[1].timed_out);
    EXPECT_FALSE(result.succeeded);
}

// An interrupt names no thread, even when it lands on a test's own.
TEST(RunTestsStopped, AnInterruptFailsTheRunningTestsAsInterrupted) {
    // Without an interrupt to raise, the body would wait for a release that comes only after the
    // run.
    if (!can_interrupt_this_process) GTEST_SKIP() << "this system has no interrupt to raise";
    released = false;
    static const std::vector<TestDescriptor>& tests =
        kept_for_good({test("interrupts", harness::test_function<interrupts_the_process_body>), test("left", passes)});
    const RecordedRun result = run(tests);
    released = true;
    // The five are the run's start, the start and result of `interrupts`, the notice for `left`
    // and the run's finish. The size is asserted first, as the next line reads the fourth.
    ASSERT_EQ(result.recorded.events.size(), 5U);
    EXPECT_EQ(result.recorded.events[3], "test_not_run left: not run: the run was interrupted: signal 2 (SIGINT)");
    const std::vector<TestResult>& results = result.recorded.results;
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].kind, ResultKind::failed);
    EXPECT_EQ(results[0].captured_output, "\nnote: the run was interrupted while this test ran: signal 2 (SIGINT)\n");
    // An interrupt and a time limit both end a test from outside, and this flag tells them apart.
    EXPECT_FALSE(results[0].timed_out);
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.stopped);
}

}  // namespace
