#include "execution/alarm_watch.hpp"

#include <atomic>
#include <chrono>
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

// How long the main thread may go without reporting a test before the process
// counts as too damaged to finish.
constexpr std::chrono::seconds unfinished_grace{5};

std::mutex watch_mutex;
std::shared_ptr<CompletionQueue> watched_queue;
std::atomic<bool> report_done{false};
std::atomic<unsigned> report_steps{0};
std::atomic<int> status_when_stopped{1};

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
    try {
        std::string cause = "std::terminate was called: " + terminate_reason(std::current_exception());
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

[[noreturn]] void watch_alarms() noexcept {
    const platform::Alarm alarm = platform::wait_for_alarm();
    {
        const std::lock_guard lock(watch_mutex);
        // Outside a run there is no report to finish.
        if (!watched_queue) platform::abandon_process(status_when_stopped);
        watched_queue->push_alarm(alarm);
    }
    using Clock = std::chrono::steady_clock;
    unsigned steps = report_steps;
    Clock::time_point deadline = Clock::now() + unfinished_grace;
    while (!report_done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (report_steps != steps) {
            steps = report_steps;
            deadline = Clock::now() + unfinished_grace;
        } else if (Clock::now() >= deadline) {
            write_unfinished_report_line(alarm);
            platform::abandon_process(status_when_stopped);
        }
    }
    // The process ends once the report is out; should that hang, it ends here.
    std::this_thread::sleep_for(unfinished_grace);
    platform::abandon_process(status_when_stopped);
}

}  // namespace

AlarmWatch::AlarmWatch(std::shared_ptr<CompletionQueue> queue, int stopped_status) {
    static std::once_flag started;
    status_when_stopped = stopped_status;
    std::call_once(started, [stopped_status] {
        platform::install_alarm_handlers(stopped_status);
        std::set_terminate(on_terminate);
        std::thread(watch_alarms).detach();
    });
    const std::lock_guard lock(watch_mutex);
    watched_queue = std::move(queue);
    report_done = false;
    platform::set_exits_raise_alarm(true);
}

AlarmWatch::~AlarmWatch() {
    platform::set_exits_raise_alarm(false);
    const std::lock_guard lock(watch_mutex);
    watched_queue.reset();
}

void AlarmWatch::report_progressed() noexcept { ++report_steps; }

void AlarmWatch::report_finished() noexcept { report_done = true; }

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
