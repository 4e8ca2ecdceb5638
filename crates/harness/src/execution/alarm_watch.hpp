#pragma once

#include <memory>
#include <string>

#include "execution/completion_queue.hpp"
#include "platform/platform.hpp"

namespace harness {

// For the lifetime of a run, the alarms that stop it (a crash, an interrupt,
// std::terminate, exit()) reach its main thread as news on its queue; and if
// that thread cannot finish the report, the process still ends, with
// `stopped_status`.
class AlarmWatch {
public:
    AlarmWatch(std::shared_ptr<CompletionQueue> queue, int stopped_status);
    AlarmWatch(const AlarmWatch&) = delete;
    AlarmWatch& operator=(const AlarmWatch&) = delete;
    ~AlarmWatch();

    // The main thread is still writing the report of a stopped run.
    static void report_progressed() noexcept;
    // That report is complete, and the process ends next.
    static void report_finished() noexcept;
};

// What stopped the run: "signal 11 (SIGSEGV)", "exit(0) was called", ...
[[nodiscard]] std::string alarm_cause(const platform::Alarm& alarm);

}  // namespace harness
