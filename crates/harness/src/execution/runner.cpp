#include "execution/runner.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>

#include "execution/alarm_watch.hpp"
#include "execution/completion_queue.hpp"
#include "execution/current_thread.hpp"
#include "execution/descriptor_capture.hpp"
#include "execution/failure_report.hpp"
#include "execution/fresh_process_run.hpp"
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
        while (!stopped_ && (next_ < tests_.size() || !running_.empty())) {
            while (!stopped_ && next_ < tests_.size() && may_start(*tests_[next_])) start(next_++, tally);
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
            for (; next_ < tests_.size(); ++next_) events_.test_not_run(*tests_[next_], not_run_reason_);
        }
    }

    // Whether an alarm stopped the run, or made it go on in a fresh process.
    [[nodiscard]] bool alarmed() const noexcept { return alarmed_; }
    // Whether a fresh process that went on with the run failed it beyond its tests' results.
    [[nodiscard]] bool failed_elsewhere() const noexcept { return failed_elsewhere_; }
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
        starting_ = index;
        std::thread thread = start_thread(index, test, context, tally);
        starting_.reset();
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
            } catch (const std::exception& error) {
                // std::system_error where the system has no thread to give,
                // std::bad_alloc where the thread's state finds no memory.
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
        report(*tests_[index], std::move(result), tally);
    }

    void report(const TestDescriptor& test, TestResult result, RunTally& tally) {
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

    // The test, whose result is reported, is left running among the abandoned
    // ones, if it still runs.
    void leave_running(std::size_t index) {
        const auto running = std::ranges::find(running_, index, &RunningThread::index);
        if (running == running_.end()) return;
        abandoned_.push_back(std::move(*running));
        running_.erase(running);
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
    bool fail_abandoned(std::size_t index, std::string_view note, RunTally& tally, bool timed_out = false) {
        const auto running = std::ranges::find(running_, index, &RunningThread::index);
        // Kept: the wait for its result may take other tests' and move it.
        const Clock::time_point started = running->started;
        std::optional<CapturedText> output = running->context->abandon();
        if (!output && await_result(index, tally)) return false;
        TestResult result{.kind = ResultKind::failed,
                          .captured_output = output ? std::move(*output) : CapturedText{},
                          .duration = Clock::now() - started,
                          .timed_out = timed_out};
        if (settings_.execution.time) result.exec_time = result.duration;
        result.captured_output += note;
        result.failure_message = without_line_ends_around(note);
        report(index, std::move(result), tally);
        return true;
    }

    // The run stops. Results that had come in, or were on their way, are
    // taken as they are; every test still running fails with what it wrote
    // so far and `note_for(running)`, and its thread is abandoned.
    template <class Note>
    void stop(std::string_view why, RunTally& tally, Note note_for, bool timed_out = false) {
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
            if (running != running_.end()) (void)fail_abandoned(index, note_for(*running), tally, timed_out);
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
        if (go_on_in_fresh_process(alarm, raiser, cause, tally)) return;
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

    // After a crash, exit() or std::terminate on a test's thread, or on a
    // thread of no test while one test runs alone, that test fails, and the
    // tests that had not finished (those running beside it start again) run
    // on in a fresh process, whose results are reported as this process's
    // own. A test left running past its time limit has its result already:
    // its crash costs the tests beside it nothing either. False where the
    // crash is no one test's, fail fast stops the run at it, or no such
    // process could start: the run then stops here.
    bool go_on_in_fresh_process(const platform::Alarm& alarm, const ThreadRecord* raiser, const std::string& cause,
                                RunTally& tally) {
        if (!settings_.fresh_process || settings_.fail_fast || alarm.kind == platform::AlarmKind::interrupt) {
            return false;
        }
        const TestContext* raising_test = raiser == nullptr ? nullptr : raiser->test;
        const auto crashed = [&](const RunningThread& running) {
            return raising_test != nullptr ? running.context.get() == raising_test
                                           : running_.size() == 1 && abandoned_.empty();
        };
        const bool left_running = raising_test != nullptr && std::ranges::any_of(abandoned_, crashed);
        if (!left_running && std::ranges::none_of(running_, crashed)) return false;
        stopped_ = true;
        while (std::optional<Completion> completion = completions_->take_completion(Clock::now())) {
            finish(std::move(*completion), tally);
        }
        take_descriptor_output();
        if (const auto crashed_test = std::ranges::find_if(running_, crashed); crashed_test != running_.end()) {
            const std::size_t crashed_index = crashed_test->index;
            AlarmWatch::report_progressed();
            (void)fail_abandoned(crashed_index,
                                 raising_test != nullptr ? thread_report(raiser->identity, alarm_action(alarm), cause)
                                                         : stopped_run_note(alarm, raiser, cause, true),
                                 tally);
            // Reported, and its thread never ends: no stop of the run reports it again.
            leave_running(crashed_index);
        }
        std::vector<std::size_t> again;
        again.reserve(running_.size() + 1);
        for (const RunningThread& running : running_) again.push_back(running.index);
        // A test whose thread was being started when the crash came has not run.
        if (starting_) again.push_back(*starting_);
        std::ranges::sort(again);
        for (const std::size_t index : again) started_here_.push_back(tests_[index]);
        const std::span<const TestDescriptor> table = settings_.fresh_process->table;
        Continuation continuation{.time_left = time_left(), .next_thread_number = take_thread_number()};
        for (const std::size_t index : again) continuation.tests.push_back(table_index(index));
        for (std::size_t index = next_; index < tests_.size(); ++index) {
            continuation.tests.push_back(table_index(index));
        }
        // With nothing left to run, the run is whole without one.
        if (continuation.tests.empty()) return true;
        auto started = FreshProcessRun::start(continuation, settings_.fresh_process->folder);
        if (std::holds_alternative<std::string>(started)) return false;
        next_ = tests_.size();
        // Those beside it run again from their start: what they did here is theirs no more.
        for (const RunningThread& running : running_) (void)running.context->abandon();
        // Nothing that reaches the descriptors from here on belongs to a test of this process.
        set_descriptor_output_owner(nullptr);
        // The crash is taken: an interrupt from now on stops the fresh
        // process's run, which tells of it, instead of ending this one at once.
        platform::clear_alarm();
        RelayedEvents relayed(*this, tally);
        AlarmWatch::report_waits_for_fresh_process(true);
        const RelayOutcome outcome = std::get<FreshProcessRun>(started).relay(table, relayed);
        AlarmWatch::report_waits_for_fresh_process(false);
        failed_elsewhere_ = outcome.failed_beyond_results;
        cut_short_ = outcome.stopped;
        return true;
    }

    // What the fresh process tells, raised as this run's events.
    class RelayedEvents final : public RunEvents {
    public:
        RelayedEvents(Run& run, RunTally& tally) : run_(run), tally_(tally) {}
        void run_start(std::size_t, std::optional<std::uint64_t>) override {}
        // A test that started here before the crash has been told of once.
        void test_start(const TestDescriptor& test) override {
            if (std::ranges::find(run_.started_here_, &test) == run_.started_here_.end()) run_.events_.test_start(test);
        }
        void test_running_long(const TestDescriptor& test) override { run_.events_.test_running_long(test); }
        void test_result(const TestDescriptor& test, const TestResult& result) override {
            AlarmWatch::report_progressed();
            run_.report(test, result, tally_);
        }
        void test_not_run(const TestDescriptor& test, std::string_view reason) override {
            run_.events_.test_not_run(test, reason);
        }
        bool run_finish(const RunTally& tally) override { return tally.succeeded(); }

    private:
        Run& run_;
        RunTally& tally_;
    };

    [[nodiscard]] std::size_t table_index(std::size_t index) const noexcept {
        return static_cast<std::size_t>(tests_[index] - settings_.fresh_process->table.data());
    }

    // What is left of the run's own time limit, if it has one.
    [[nodiscard]] std::optional<std::chrono::nanoseconds> time_left() const {
        if (!settings_.run_time_limit) return std::nullopt;
        return std::max(std::chrono::nanoseconds{0}, started_ + *settings_.run_time_limit - Clock::now());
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
            if (fail_abandoned(index, note, tally, true)) leave_running(index);
        }
    }

    // The run's time is nearly out, and the run stops before its caller ends
    // it: the tests still running fail, as their threads cannot be stopped.
    void stop_on_run_timeout(RunTally& tally) {
        stop(
            "the run was stopped, as its time was nearly out", tally,
            [](const RunningThread&) { return run_timed_out_note(); }, true);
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
    bool failed_elsewhere_ = false;
    // The next test to start, and the one whose thread is being started.
    std::size_t next_ = 0;
    std::optional<std::size_t> starting_;
    // The tests that run again in a fresh process after starting here.
    std::vector<const TestDescriptor*> started_here_;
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
    begin_run(settings.first_thread_number);
    const auto start = Clock::now();
    // Watched for alarms from before its first line, which a watcher may take
    // for the sign that the run has started.
    Run run(tests, settings, events);
    events.run_start(tests.size(), settings.shuffle_seed);
    run.execute(tally);
    tally.run_time = Clock::now() - start;
    tally.failed_beyond_results = take_failure_outside_tests() || run.alarmed() || run.failed_elsewhere();
    const bool succeeded = events.run_finish(tally);
    if (run.alarmed()) AlarmWatch::report_finished();
    return {.succeeded = succeeded, .tests_abandoned = run.tests_abandoned(), .stopped = run.cut_short()};
}

}  // namespace harness
