#include "execution/runner.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "execution/alarm_watch.hpp"
#include "execution/completion_queue.hpp"
#include "execution/current_thread.hpp"
#include "execution/descriptor_capture.hpp"
#include "execution/failure_report.hpp"
#include "platform/platform.hpp"

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// How long a raised alarm may take to reach the run; the watcher hands it
// over at once unless the process is too damaged to go on.
constexpr std::chrono::seconds alarm_handover{5};


// A note as a failure's message, without the line ends that set it apart in the output.
std::string without_line_ends_around(std::string_view note) {
    const std::size_t first = note.find_first_not_of('\n');
    if (first == std::string_view::npos) return {};
    return std::string(note.substr(first, note.find_last_not_of('\n') + 1 - first));
}

// A note's sentence, without the line ends and the "note: " that set it apart.
std::string note_sentence(std::string_view note) {
    constexpr std::string_view prefix = "note: ";
    std::string sentence = without_line_ends_around(note);
    if (sentence.starts_with(prefix)) sentence.erase(0, prefix.size());
    return sentence;
}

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
    // written, are abandoned, as are those past their time limit: they keep
    // the queue alive themselves, and the process ends without waiting for
    // them, before the descriptors go.
    ~Run() {
        if (tests_abandoned()) watch_.stay_installed();
        for (RunningThread& running : running_) running.thread.detach();
        for (RunningThread& abandoned : abandoned_) abandoned.thread.detach();
    }

    void execute(RunTally& tally) {
        std::size_t next = 0;
        while (!stopped_ && (next < tests_.size() || !running_.empty())) {
            while (!stopped_ && next < tests_.size() && may_start(*tests_[next])) start(next++, tally);
            if (running_.empty()) continue;
            std::optional<RunNews> news = completions_->pop(next_deadline());
            if (!news) {
                const Clock::time_point now = Clock::now();
                if (settings_.run_time_limit && now >= started_ + *settings_.run_time_limit) {
                    stop_on_run_timeout(tally);
                } else {
                    abandon_timed_out(now, tally);
                    report_running_long(now);
                }
            } else if (auto* completion = std::get_if<Completion>(&*news)) {
                finish(std::move(*completion), tally);
            } else {
                stop_on_alarm(std::get<platform::Alarm>(*news), tally);
            }
        }
        // An alarm raised while no test ran, or by a test that then ended,
        // still stops the run; the watcher may not have handed it over yet.
        if (!stopped_) {
            const Clock::time_point deadline =
                Clock::now() + (platform::alarm_pending() ? alarm_handover : Clock::duration{});
            // Tests abandoned at their time limit may still end meanwhile.
            while (std::optional<RunNews> news = completions_->pop(deadline)) {
                if (auto* completion = std::get_if<Completion>(&*news)) {
                    finish(std::move(*completion), tally);
                    continue;
                }
                stop_on_alarm(std::get<platform::Alarm>(*news), tally);
                break;
            }
        }
        if (cut_short_) {
            for (; next < tests_.size(); ++next) events_.test_not_run(*tests_[next], not_run_reason_);
        }
    }

    // Whether an alarm stopped the run.
    [[nodiscard]] bool alarmed() const noexcept { return alarmed_; }
    [[nodiscard]] bool tests_abandoned() const noexcept { return !running_.empty() || !abandoned_.empty(); }
    // Whether an alarm or a time limit stopped the run.
    [[nodiscard]] bool cut_short() const noexcept { return cut_short_; }

private:
    // Whether the test's body runs: an ignored test only reports its result.
    [[nodiscard]] bool runs(const TestDescriptor& test) const noexcept { return !test.ignore && settings_.run_tests; }

    // Whether the test may start beside those running: a test that runs alone
    // waits for them all to end, and the tests after it wait for it, so that
    // every test still starts in its order.
    [[nodiscard]] bool may_start(const TestDescriptor& test) const {
        if (running_.size() >= settings_.threads) return false;
        if (std::ranges::any_of(running_,
                                [this](const RunningThread& running) { return tests_[running.index]->runs_alone; })) {
            return false;
        }
        return !runs(test) || !test.runs_alone || running_.empty();
    }

    void start(std::size_t index, RunTally& tally) {
        const TestDescriptor& test = *tests_[index];
        events_.test_start(test);
        if (!runs(test)) {
            report(index, TestResult{.kind = ResultKind::ignored}, tally);
            return;
        }
        auto context = std::make_shared<TestContext>(test.name, settings_.execution.capture_output);
        // Before the test's first write: it runs alone when nothing else does.
        set_descriptor_output_owner(running_.empty() ? context : nullptr);
        std::thread thread = start_thread(index, test, context, tally);
        if (thread.joinable()) {
            running_.push_back(RunningThread{index, Clock::now(), false, std::move(context), std::move(thread)});
        }
        own_descriptor_output();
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
                    const std::string message = std::string("no thread could be started for the test: ") + error.what();
                    report(index,
                           TestResult{.kind = ResultKind::failed,
                                      .captured_output = CapturedText(message + "\n"),
                                      .failure_message = message},
                           tally);
                    return {};
                }
                std::optional<RunNews> news = completions_->pop(std::nullopt);
                if (auto* completion = std::get_if<Completion>(&*news)) {
                    finish(std::move(*completion), tally);
                } else {
                    stop_on_alarm(std::get<platform::Alarm>(*news), tally);
                    return {};
                }
            }
        }
    }

    void finish(Completion completion, RunTally& tally) {
        const auto running = std::ranges::find(running_, completion.index, &RunningThread::index);
        if (running == running_.end()) {
            forget_abandoned(completion.index);
            return;
        }
        // Joined, the thread has ended wholly, its thread-local objects too,
        // before the next test starts; and it is free for the next one where
        // the system is short of threads.
        running->thread.join();
        running_.erase(running);
        own_descriptor_output();
        report(completion.index, std::move(completion.result), tally);
    }

    void report(std::size_t index, TestResult result, RunTally& tally) {
        const TestDescriptor& test = *tests_[index];
        events_.test_result(test, result);
        const bool failed = result.kind == ResultKind::failed || result.kind == ResultKind::failed_time_limit;
        tally.record(test.name, std::move(result));
        if (failed && settings_.fail_fast) stopped_ = true;
    }

    // A test that was abandoned at its time limit has ended after all: its
    // result was reported, and its thread is free again.
    void forget_abandoned(std::size_t index) {
        const auto abandoned = std::ranges::find(abandoned_, index, &RunningThread::index);
        abandoned->thread.join();
        abandoned_.erase(abandoned);
        own_descriptor_output();
    }

    // What reaches the standard descriptors belongs to the test that runs
    // alone, if one does; a test abandoned at its time limit still runs.
    void own_descriptor_output() const {
        const bool alone = running_.size() == 1 && abandoned_.empty();
        set_descriptor_output_owner(alone ? running_.front().context : nullptr);
    }

    // The test fails with what it wrote so far and `note`, and takes no more.
    // False if its result came after all, as it ended just then.
    bool fail_abandoned(std::size_t index, std::string_view note, RunTally& tally) {
        const auto running = std::ranges::find(running_, index, &RunningThread::index);
        std::optional<CapturedText> output = running->context->abandon();
        if (!output && await_result(index, tally)) return false;
        TestResult result{.kind = ResultKind::failed, .captured_output = output ? std::move(*output) : CapturedText{}};
        if (settings_.execution.time) result.exec_time = Clock::now() - running->started;
        result.captured_output += note;
        result.failure_message = without_line_ends_around(note);
        report(index, std::move(result), tally);
        return true;
    }

    // The run stops. Results that had come in, or were on their way, are
    // taken as they are; every test still running fails with what it wrote
    // so far and `note_for(running)`, and its thread is abandoned.
    template <class Note>
    void stop(std::string_view why, RunTally& tally, Note note_for) {
        stopped_ = true;
        cut_short_ = true;
        not_run_reason_ = "not run: ";
        not_run_reason_ += why;
        while (std::optional<Completion> completion = completions_->take_completion(Clock::now())) {
            finish(std::move(*completion), tally);
        }
        // What the tests still running wrote through C stdio, or is still on
        // its way through the descriptors, belongs to them: once abandoned,
        // they take no more.
        take_descriptor_output();
        std::vector<std::size_t> still_running;
        still_running.reserve(running_.size());
        for (const RunningThread& running : running_) still_running.push_back(running.index);
        for (const std::size_t index : still_running) {
            const auto running = std::ranges::find(running_, index, &RunningThread::index);
            if (running != running_.end()) (void)fail_abandoned(index, note_for(*running), tally);
        }
    }

    // Takes results until the test's has come, which had ended when the run
    // stopped; false if it does not come within a second.
    bool await_result(std::size_t index, RunTally& tally) {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
        while (std::ranges::find(running_, index, &RunningThread::index) != running_.end()) {
            std::optional<Completion> completion = completions_->take_completion(deadline);
            if (!completion) return false;
            finish(std::move(*completion), tally);
        }
        return true;
    }

    void stop_on_alarm(const platform::Alarm& alarm, RunTally& tally) {
        alarmed_ = true;
        const std::string cause = alarm_cause(alarm);
        const ThreadRecord* raiser = raising_thread(alarm);
        const std::string run_note = stopped_run_note(alarm, raiser, cause, false);
        stop(note_sentence(run_note), tally, [&](const RunningThread& running) {
            AlarmWatch::report_progressed();
            if (raiser != nullptr && raiser->test == running.context.get()) {
                return thread_report(raiser->identity, alarm_action(alarm), cause);
            }
            return stopped_run_note(alarm, raiser, cause, true);
        });
        // With no test running, the error output tells what stopped the run.
        if (running_.empty()) (void)platform::write_stream(platform::Stream::error, run_note);
    }

    // The tests past their own time limit fail, and the run goes on without
    // them: their threads cannot be stopped, so they are left to run, and
    // the process ends without waiting for them.
    void abandon_timed_out(Clock::time_point now, RunTally& tally) {
        if (!settings_.test_timeout) return;
        const std::string note = timed_out_note(*settings_.test_timeout);
        const auto over_limit = [&](const RunningThread& running) {
            return now >= running.started + *settings_.test_timeout;
        };
        // Taking a result may end other tests: the search starts again each time.
        for (auto running = std::ranges::find_if(running_, over_limit); running != running_.end();
             running = std::ranges::find_if(running_, over_limit)) {
            const std::size_t index = running->index;
            // What it wrote through C stdio so far is its own.
            take_descriptor_output();
            if (!fail_abandoned(index, note, tally)) continue;
            const auto abandoned = std::ranges::find(running_, index, &RunningThread::index);
            abandoned_.push_back(std::move(*abandoned));
            running_.erase(abandoned);
            own_descriptor_output();
        }
    }

    // The run's time is nearly out, and the run stops before its caller ends
    // it: the tests still running fail, as their threads cannot be stopped.
    void stop_on_run_timeout(RunTally& tally) {
        stop("the run was stopped, as its time was nearly out", tally,
             [](const RunningThread&) { return run_timed_out_note(); });
    }

    // The earliest time at which a test runs long or out of time.
    [[nodiscard]] std::optional<Clock::time_point> next_deadline() const {
        std::optional<Clock::time_point> earliest;
        const auto consider = [&earliest](Clock::time_point deadline) {
            if (!earliest || deadline < *earliest) earliest = deadline;
        };
        if (settings_.run_time_limit) consider(started_ + *settings_.run_time_limit);
        for (const RunningThread& running : running_) {
            if (settings_.test_timeout) consider(running.started + *settings_.test_timeout);
            // Only a run of several threads tells of tests that run long.
            if (settings_.threads > 1 && !running.reported_long) {
                consider(running.started + settings_.running_long_after);
            }
        }
        return earliest;
    }

    void report_running_long(Clock::time_point now) {
        for (RunningThread& running : running_) {
            if (running.reported_long || now < running.started + settings_.running_long_after) continue;
            running.reported_long = true;
            events_.test_running_long(*tests_[running.index]);
        }
    }

    const std::vector<const TestDescriptor*>& tests_;
    const RunSettings& settings_;
    RunEvents& events_;
    const Clock::time_point started_ = Clock::now();
    std::shared_ptr<CompletionQueue> completions_ = std::make_shared<CompletionQueue>();
    AlarmWatch watch_{completions_, settings_.stopped_status, settings_.ends_process_when_stopped};
    std::vector<RunningThread> running_;
    // Tests past their time limit, whose results are reported, still running.
    std::vector<RunningThread> abandoned_;
    bool stopped_ = false;
    bool alarmed_ = false;
    bool cut_short_ = false;
    // Why the tests that a stopped run never started did not run.
    std::string not_run_reason_;
};

}  // namespace

RunOutcome run_tests(const std::vector<const TestDescriptor*>& tests, std::size_t filtered_out,
                     const RunSettings& settings, RunEvents& events) {
    RunTally tally;
    tally.total = tests.size();
    tally.filtered_out = filtered_out;
    tally.keep_successes = settings.show_output;
    begin_run();
    const auto start = Clock::now();
    // Watched for alarms from before its first line, which a watcher may take
    // for the sign that the run has started.
    Run run(tests, settings, events);
    events.run_start(tests.size(), settings.shuffle_seed);
    run.execute(tally);
    tally.run_time = Clock::now() - start;
    tally.failed_beyond_results = take_failure_outside_tests() || run.alarmed();
    const bool succeeded = events.run_finish(tally);
    if (run.alarmed()) AlarmWatch::report_finished();
    return {.succeeded = succeeded, .tests_abandoned = run.tests_abandoned(), .stopped = run.cut_short()};
}

}  // namespace harness
