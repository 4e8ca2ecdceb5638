#pragma once

#include <chrono>
#include <exception>
#include <string>
#include <string_view>

#include "execution/current_thread.hpp"

namespace harness {

// "\nthread '{name}' ({number}) {how}:\n{message}\n".
[[nodiscard]] std::string thread_report(ThreadIdentity thread, std::string_view how, std::string_view message);

// The same for the calling thread.
[[nodiscard]] std::string stopped_test_report(std::string_view how, std::string_view message);

// Writes a report to the calling thread's error output.
void write_stopped_test_report(std::string_view how, std::string_view message);

// How the thread that raised the alarm stopped the run: "crashed", ...
[[nodiscard]] std::string_view alarm_action(const platform::Alarm& alarm) noexcept;

// The note of a test that the alarm stopped while it ran (or, with
// `while_test_ran` off, of a run that it stopped while none ran): what
// stopped it, and on which thread.
[[nodiscard]] std::string stopped_run_note(const platform::Alarm& alarm, const ThreadRecord* raiser,
                                           std::string_view cause, bool while_test_ran);

// The note of a test that ran for longer than the limit that each test has.
[[nodiscard]] std::string timed_out_note(std::chrono::nanoseconds limit);
// The note of a test still running when the run's own time was nearly out.
[[nodiscard]] std::string run_timed_out_note();

// Whether the calling thread is asking an exception what it is.
[[nodiscard]] bool describing_an_exception() noexcept;

// What the exception says of itself; one that cannot say is described as such.
[[nodiscard]] std::string exception_message(const std::exception_ptr& exception);

}  // namespace harness
