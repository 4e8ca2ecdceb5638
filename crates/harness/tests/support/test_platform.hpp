#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

// What the tests need of the system below what the harness offers, the way a
// parent process or a redirecting shell would do it; one source file per system.

void set_variable(const std::string& name, const std::string& utf8_value);

// A value that is not valid text on this system: invalid UTF-8 on Linux, an
// unpaired surrogate in UTF-16 on Windows.
void set_invalid_text_variable(const std::string& name);

// Points the process's standard output at `target` while it lives, beneath
// the C streams, where the harness's reports are written.
class StandardOutputRedirect {
public:
    explicit StandardOutputRedirect(std::FILE* target);
    StandardOutputRedirect(const StandardOutputRedirect&) = delete;
    StandardOutputRedirect& operator=(const StandardOutputRedirect&) = delete;
    ~StandardOutputRedirect();

private:
    std::intptr_t saved_;
};

// The calling thread's name as the system keeps it; empty when it has none.
[[nodiscard]] std::string current_thread_name();

// The name of the device that discards what is written to it.
extern const char* const null_device;

// Sends the process's main thread SIGSEGV, as a crash of the harness itself
// would (Linux only).
void crash_main_thread();

// How a forked copy of the process, which runs `child` and then ends with
// status 0, ended: the status it gave, or the signal that ended it (Linux only).
struct ForkedChildEnd {
    bool by_signal;
    int code;
};
[[nodiscard]] ForkedChildEnd end_of_forked_child(void (*child)());

// Writes to standard output's descriptor itself, past C stdio.
void write_to_standard_output_descriptor(std::string_view bytes);

// Raises an interrupt in the process, where the system can do that to itself.
extern const bool can_interrupt_this_process;
void interrupt_this_process();

// A pipe, its ends as the harness's file handles hold them.
struct TestPipe {
    std::intptr_t reading;
    std::intptr_t writing;
};
[[nodiscard]] TestPipe open_pipe();
void close_pipe_end(std::intptr_t end);
// Makes writes to the pipe take what fits and return at once, where the pipe
// is full, rather than wait.
void stop_writes_waiting(std::intptr_t writing);
// Reads until every writer has gone, a little at a time and pausing between
// reads, so that a writer finds the pipe full again and again; then closes
// the reading end.
[[nodiscard]] std::string read_slowly_to_end(std::intptr_t reading);

// Whether a signal can cut a system call short here, as on Linux; Windows has
// no such signals.
extern const bool calls_can_be_interrupted;

// While it lives, a signal whose handler does nothing, and which restarts no
// system call, is sent again and again to the thread that made it: each call
// that thread waits in returns early, having done part of its work or none
// (EINTR). Where calls cannot be interrupted, nothing is sent.
class InterruptingSignals {
public:
    InterruptingSignals();
    InterruptingSignals(const InterruptingSignals&) = delete;
    InterruptingSignals& operator=(const InterruptingSignals&) = delete;
    ~InterruptingSignals();

    // How many signals the handler has taken so far.
    [[nodiscard]] static std::size_t delivered() noexcept;

private:
    std::atomic<bool> done_{false};
    std::thread sender_;
};

// What stands between folders in the paths that reports show.
extern const char path_separator;

// A path written with "/", as this system's reports show it.
inline std::string native_path(std::string path) {
    std::ranges::replace(path, '/', path_separator);
    return path;
}
