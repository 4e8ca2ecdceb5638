#include "execution/alarm_watch.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "execution/check_failure.hpp"
#include "execution/current_thread.hpp"
#include "execution/failure_report.hpp"

namespace harness {

namespace {

// How long the main thread may go without reporting a test or writing before
// the process counts as too damaged to finish.
constexpr std::chrono::seconds unfinished_grace{5};

std::mutex watch_mutex;
std::shared_ptr<CompletionQueue> watched_queue;
std::atomic<std::uint64_t> report_steps{0};
std::atomic<bool> waiting_for_fresh_process{false};
std::atomic<int> status_when_stopped{1};
std::atomic<bool> process_ends_when_stopped{false};

std::mutex report_mutex;
std::condition_variable report_changed;
bool report_done = false;

std::mutex terminate_mutex;
std::string terminate_cause;

std::string terminate_reason(const std::exception_ptr& exception) {
    if (!exception) return "no exception was being handled";
    try {
        std::rethrow_exception(exception);
    } catch (const CheckFailure&) {
        return "a failed check unwound a thread of no test";
    } catch (...) {
        return exception_message(exception);
    }
}

[[noreturn]] void on_terminate() noexcept {
    // A forked child has no run to stop: it ends as std::terminate's default does.
    if (!platform::in_run_process()) std::abort();
    try {
        std::string cause = "std::terminate was called: ";
        if (describing_an_exception()) cause += "the what() of an uncaught exception threw: ";
        cause += terminate_reason(std::current_exception());
        const std::lock_guard lock(terminate_mutex);
        if (terminate_cause.empty()) terminate_cause = std::move(cause);
    } catch (...) {
        // The alarm still tells that std::terminate was called.
    }
    (void)platform::raise_alarm(platform::AlarmKind::terminate, "std::terminate", 0);
    platform::park_thread();
}

// Text without allocating: the process may be stuck inside the allocator.
class FixedText {
public:
    FixedText& operator+=(std::string_view text) noexcept {
        const std::size_t room = sizeof text_ - size_;
        const std::size_t count = text.size() < room ? text.size() : room;
        std::memcpy(text_ + size_, text.data(), count);
        size_ += count;
        return *this;
    }
    [[nodiscard]] std::string_view view() const noexcept { return {text_, size_}; }

private:
    char text_[512]{};
    std::size_t size_ = 0;
};

void write_unfinished_report_line(const platform::Alarm& alarm) noexcept {
    FixedText line;
    line += "error: the run was stopped by ";
    line += alarm.name;
    if (const ThreadRecord* thread = raising_thread(alarm)) {
        line += " on thread '";
        line += thread->identity.name;
        line += "' of the test ";
        line += thread->test->name();
    }
    line += ", and its report could not be finished\n";
    (void)platform::write_stream(platform::Stream::error, line.view());
}

// Returns once the main thread has reported the run that the alarm stopped;
// ends the process if it makes no progress on the report.
void wait_for_the_report(const platform::Alarm& alarm) noexcept {
    using Clock = std::chrono::steady_clock;
    // Each test reported and each write of the report is progress; a write
    // that waits for a slow reader, or a wait for the process that goes on
    // with the run, is not a stuck report.
    const auto steps_taken = [] { return report_steps + platform::write_progress().done; };
    std::uint64_t steps = steps_taken();
    Clock::time_point deadline = Clock::now() + unfinished_grace;
    std::unique_lock lock(report_mutex);
    while (!report_changed.wait_for(lock, std::chrono::milliseconds(20), [] { return report_done; })) {
        if (steps_taken() != steps || platform::write_progress().waiting || waiting_for_fresh_process) {
            steps = steps_taken();
            deadline = Clock::now() + unfinished_grace;
        } else if (Clock::now() >= deadline) {
            write_unfinished_report_line(alarm);
            platform::abandon_process(status_when_stopped);
        }
    }
    report_done = false;
}

[[noreturn]] void watch_alarms() noexcept {
    while (true) {
        const platform::Alarm alarm = platform::wait_for_alarm();
        {
            const std::lock_guard lock(watch_mutex);
            // Outside a run there is no report to finish.
            if (!watched_queue) platform::abandon_process(status_when_stopped);
            watched_queue->push_alarm(alarm);
        }
        wait_for_the_report(alarm);
        if (process_ends_when_stopped) {
            // The process ends once the report is out; should that hang, it ends here.
            std::this_thread::sleep_for(unfinished_grace);
            platform::abandon_process(status_when_stopped);
        }
        platform::clear_alarm();
    }
}

}  // namespace

AlarmWatch::AlarmWatch(std::shared_ptr<CompletionQueue> queue, int stopped_status, bool ends_process_when_stopped)
    : previous_terminate_(std::set_terminate(on_terminate)) {
    status_when_stopped = stopped_status;
    process_ends_when_stopped = ends_process_when_stopped;
    platform::install_alarm_handlers(stopped_status);
    static std::once_flag started;
    std::call_once(started, [] { std::thread(watch_alarms).detach(); });
    platform::track_writes_of_this_thread();
    const std::lock_guard lock(watch_mutex);
    watched_queue = std::move(queue);
    platform::set_exits_raise_alarm(true);
}

AlarmWatch::~AlarmWatch() {
    if (!stays_installed_) {
        platform::set_exits_raise_alarm(false);
        platform::uninstall_alarm_handlers();
        std::set_terminate(previous_terminate_);
    }
    const std::lock_guard lock(watch_mutex);
    watched_queue.reset();
}

void AlarmWatch::report_progressed() noexcept { ++report_steps; }

void AlarmWatch::report_waits_for_fresh_process(bool waits) noexcept { waiting_for_fresh_process = waits; }

void AlarmWatch::report_finished() noexcept {
    {
        const std::lock_guard lock(report_mutex);
        report_done = true;
    }
    report_changed.notify_one();
}

std::string alarm_cause(const platform::Alarm& alarm) {
    switch (alarm.kind) {
        case platform::AlarmKind::crash:
        case platform::AlarmKind::interrupt: return platform::describe_alarm(alarm);
        case platform::AlarmKind::terminate: {
            const std::lock_guard lock(terminate_mutex);
            return terminate_cause.empty() ? std::string("std::terminate was called") : terminate_cause;
        }
        case platform::AlarmKind::exit: break;
    }
    return std::string(alarm.name) + "(" + std::to_string(alarm.code) + ") was called";
}

}  // namespace harness
