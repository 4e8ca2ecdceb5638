#include "execution/runner.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "execution/completion_queue.hpp"
#include "execution/current_thread.hpp"
#include "platform/platform.hpp"

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

struct RunningThread {
    std::size_t index;
    Clock::time_point started;
    bool reported_long;
    std::shared_ptr<TestContext> context;
    std::thread thread;
};

class Run {
public:
    Run(const std::vector<const TestDescriptor*>& tests, const RunSettings& settings, RunEvents& events)
        : tests_(tests), settings_(settings), events_(events) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Tests still running, after fail fast or a report that could not be
    // written, are abandoned: they keep the queue alive themselves, and the
    // process ends without waiting for them, before the descriptors go.
    ~Run() {
        for (RunningThread& running : running_) running.thread.detach();
    }

    void execute(RunTally& tally) {
        std::size_t next = 0;
        while (!stopped_ && (next < tests_.size() || !running_.empty())) {
            while (!stopped_ && next < tests_.size() && running_.size() < settings_.threads) {
                start(next++, tally);
            }
            if (running_.empty()) continue;
            if (settings_.threads == 1) {
                // Joined first, the only test's thread has queued its result,
                // and the main thread sleeps once per test instead of twice.
                running_.front().thread.join();
            }
            std::optional<Completion> completion = completions_->pop(running_long_deadline());
            if (!completion) {
                report_running_long();
                continue;
            }
            finish(std::move(*completion), tally);
        }
    }

private:
    void start(std::size_t index, RunTally& tally) {
        const TestDescriptor& test = *tests_[index];
        events_.test_start(test);
        if (test.ignore || !settings_.run_tests) {
            report(index, TestResult{.kind = ResultKind::ignored}, tally);
            return;
        }
        auto context = std::make_shared<TestContext>(test.name, settings_.execution.capture_output);
        std::thread thread = start_thread(index, test, context, tally);
        if (thread.joinable()) {
            running_.push_back(RunningThread{index, Clock::now(), false, std::move(context), std::move(thread)});
        }
    }

    // A thread for the test; when the system has none to give while other
    // tests run, one of them is waited for first. A test that gets no thread
    // at all fails with the system's reason, and the result is reported.
    std::thread start_thread(std::size_t index, const TestDescriptor& test, const std::shared_ptr<TestContext>& context,
                             RunTally& tally) {
        const std::uint64_t number = take_thread_number();
        while (true) {
            try {
                // The thread shares ownership of the queue, so that it may outlive the run.
                return std::thread(
                    [&test, context, number, execution = settings_.execution, completions = completions_, index] {
                        platform::name_current_thread(test.name);
                        completions->push(Completion{index, execute_test(test, context, number, execution)});
                    });
            } catch (const std::system_error& error) {
                if (running_.empty()) {
                    report(index,
                           TestResult{.kind = ResultKind::failed,
                                      .captured_output = std::string("no thread could be started for the test: ") +
                                                         error.what() + "\n"},
                           tally);
                    return {};
                }
                std::optional<Completion> completion = completions_->pop(std::nullopt);
                finish(std::move(*completion), tally);
            }
        }
    }

    void finish(Completion completion, RunTally& tally) {
        const auto running = std::ranges::find(running_, completion.index, &RunningThread::index);
        if (running->thread.joinable()) running->thread.join();
        running_.erase(running);
        report(completion.index, std::move(completion.result), tally);
    }

    void report(std::size_t index, TestResult result, RunTally& tally) {
        const TestDescriptor& test = *tests_[index];
        events_.test_result(test, result);
        const bool failed = result.kind == ResultKind::failed || result.kind == ResultKind::failed_time_limit;
        tally.record(test.name, std::move(result));
        if (failed && settings_.fail_fast) stopped_ = true;
    }

    // Only a run of several threads tells of tests that run long.
    std::optional<Clock::time_point> running_long_deadline() const {
        if (settings_.threads == 1) return std::nullopt;
        std::optional<Clock::time_point> earliest;
        for (const RunningThread& running : running_) {
            if (running.reported_long) continue;
            const Clock::time_point deadline = running.started + settings_.running_long_after;
            if (!earliest || deadline < *earliest) earliest = deadline;
        }
        return earliest;
    }

    void report_running_long() {
        const Clock::time_point now = Clock::now();
        for (RunningThread& running : running_) {
            if (running.reported_long || now < running.started + settings_.running_long_after) continue;
            running.reported_long = true;
            events_.test_running_long(*tests_[running.index]);
        }
    }

    const std::vector<const TestDescriptor*>& tests_;
    const RunSettings& settings_;
    RunEvents& events_;
    std::shared_ptr<CompletionQueue> completions_ = std::make_shared<CompletionQueue>();
    std::vector<RunningThread> running_;
    bool stopped_ = false;
};

}  // namespace

bool run_tests(const std::vector<const TestDescriptor*>& tests, std::size_t filtered_out, const RunSettings& settings,
               RunEvents& events) {
    RunTally tally;
    tally.total = tests.size();
    tally.filtered_out = filtered_out;
    tally.keep_successes = settings.show_output;
    begin_run();
    const auto start = Clock::now();
    events.run_start(tests.size(), settings.shuffle_seed);
    Run(tests, settings, events).execute(tally);
    tally.run_time = Clock::now() - start;
    tally.failed_outside_tests = failed_outside_tests();
    return events.run_finish(tally);
}

}  // namespace harness
