#pragma once

#include <exception>
#include <memory>
#include <string>

#include "execution/completion_queue.hpp"
#include "platform/platform.hpp"

namespace harness {

// For the lifetime of a run, the alarms that stop it (a crash, an interrupt,
// std::terminate, exit()) reach its main thread as news on its queue; and if
// that thread cannot finish the report, the process still ends, with
// `stopped_status`. When a stopped run's report is out and the process ends
// by itself (`ends_process_when_stopped`), it ends with that status in any
// case a little later; otherwise the next alarm may come.
class AlarmWatch {
public:
    AlarmWatch(std::shared_ptr<CompletionQueue> queue, int stopped_status, bool ends_process_when_stopped);
    AlarmWatch(const AlarmWatch&) = delete;
    AlarmWatch& operator=(const AlarmWatch&) = delete;
    ~AlarmWatch();

    // The main thread is still writing the report of a stopped run.
    static void report_progressed() noexcept;
    // That report is complete.
    static void report_finished() noexcept;
    // While on, the report waits for a fresh process that goes on with the
    // run: waiting for it is no sign of a process too damaged to go on.
    static void report_waits_for_fresh_process(bool waits) noexcept;

    // Tests that the run abandoned go on: their crashes and exits must not
    // meet the handlers from before the run, which would end the process in
    // their own way, so the watch stays installed when it goes.
    void stay_installed() noexcept { stays_installed_ = true; }

private:
    std::terminate_handler previous_terminate_;
    bool stays_installed_ = false;
};

// What stopped the run: "signal 11 (SIGSEGV)", "exit(0) was called", ...
[[nodiscard]] std::string alarm_cause(const platform::Alarm& alarm);

}  // namespace harness
