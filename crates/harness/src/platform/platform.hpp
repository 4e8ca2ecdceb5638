#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The only place that speaks to the operating system; one source file per system.
namespace harness::platform {

enum class Stream { output, error };

// Sets up the standard streams before anything is written: raw bytes, no line
// end translation.
void prepare_process() noexcept;

// Writes every byte, waiting where the stream takes them slowly or was opened
// non-blocking; on failure, the system's description of the error. A closed
// pipe is such an error, never a signal (which keeps its default for the
// process and its children).
[[nodiscard]] std::optional<std::string> write_stream(Stream stream, std::string_view bytes);

// The writes of the threads that ask for it (the run's main thread): how many
// have gone out, and whether one is waiting to go out now. A slow reader makes
// such a thread slow, not stuck.
struct WriteProgress {
    std::uint64_t done;
    bool waiting;
};
void track_writes_of_this_thread() noexcept;
[[nodiscard]] WriteProgress write_progress() noexcept;

enum class ConsoleKind {
    // A pipe, a file or a device: no colour unless forced.
    none,
    // A console that understands terminal escape sequences.
    escape_sequences,
    // An older Windows console, coloured by its text attributes.
    attributes,
};

// The standard descriptors, redirected. While redirected, the process's
// standard output and error (descriptors 1 and 2, and on Windows also the
// standard handles, so that C stdio, raw writes and child processes all
// follow) lead into one pipe, and write_stream and the console functions
// below reach the descriptors that were there before, which only the harness
// writes.

// Redirects them; false, with nothing changed, where they cannot be (one of
// them is closed, or the system refuses).
[[nodiscard]] bool redirect_standard_descriptors();
// Ends the redirection, as the run ends and on every way the process ends at
// once: both descriptors lead to the standard error from before from then on,
// so that what threads of no test still write, even while the process ends,
// cannot break into the report. What the pipe holds can still be read, until
// stop_reading_redirected. Safe in a signal handler.
void end_redirection() noexcept;
// Waits until bytes wait on the pipe; false once reading was stopped.
[[nodiscard]] bool wait_for_redirected() noexcept;
// Reads what waits on the pipe, at most `size` bytes, without waiting.
[[nodiscard]] std::size_t read_redirected(char* into, std::size_t size) noexcept;
// How many bytes wait on the pipe, unread.
[[nodiscard]] std::size_t redirected_bytes_waiting() noexcept;
// Makes wait_for_redirected return false from now on, also to a reader that
// waits; once the reader has gone, release_redirected closes the pipe.
void stop_reading_redirected() noexcept;
void release_redirected() noexcept;
// Writes to the standard descriptor as it stands: into the pipe while
// redirected, as the tests' own writes do.
[[nodiscard]] std::optional<std::string> write_standard_descriptor(Stream stream, std::string_view bytes);

// What the stream is; on Windows this turns on the console's processing of
// escape sequences where the console allows it.
[[nodiscard]] ConsoleKind console_kind(Stream stream) noexcept;

enum class ConsoleColor { plain, green, red, yellow };

// Writes the bytes in the colour of the console's text attributes, then
// restores them (on a console of kind `attributes`; elsewhere plain).
[[nodiscard]] std::optional<std::string> write_console_colored(Stream stream, std::string_view bytes,
                                                               ConsoleColor color);

struct FileHandle {
    std::intptr_t value;
};

// Creates the file, or empties it if it exists; on failure, the system's
// description of the error.
[[nodiscard]] std::variant<FileHandle, std::string> create_file(const std::string& utf8_path);
[[nodiscard]] std::optional<std::string> write_file(FileHandle file, std::string_view bytes);
void close_file(FileHandle file) noexcept;
// Puts the file at `to`, replacing what is there, in one step where the system
// allows; on failure, the system's description of the error.
[[nodiscard]] std::optional<std::string> rename_file(const std::string& utf8_from, const std::string& utf8_to);
// Removes the file; false when there was none or it could not be removed.
bool remove_file(const std::string& utf8_path) noexcept;

// The path as it stands from the current folder, so that it names the same
// file after the folder changes; as given where the system cannot tell.
[[nodiscard]] std::string absolute_path(const std::string& utf8_path);

// What stands between folders in a path: "/", or "\\" on Windows.
[[nodiscard]] char path_separator() noexcept;

// The process's arguments, program name first, as given (on Windows, converted
// from UTF-16, an unpaired surrogate becoming U+FFFD).
[[nodiscard]] std::vector<std::string> process_arguments();

// A fresh process of this program, started to go on with a run, and the
// reading end of the channel on which it tells how the run goes.
struct FreshProcess {
    // The process id, or the process's handle.
    std::intptr_t process;
    std::intptr_t channel;
};

// Starts this program again with the arguments that this process was given,
// in `utf8_folder`, with the environment as it stands now but `variable` set to
// the number of the channel's writing end (a FileHandle value in the new
// process), a space and `value`. The new process inherits the standard
// descriptors as they stand now, and of the harness's own only the channel.
// On failure, the system's description of the error.
[[nodiscard]] std::variant<FreshProcess, std::string> start_fresh_process(const char* variable, std::string_view value,
                                                                          const std::string& utf8_folder);
// Keeps the file from the processes that this one starts from now on.
void keep_to_this_process(FileHandle file) noexcept;
// Reads what the fresh process wrote, at most `size` bytes, waiting for some;
// 0 once no process holds the writing end any more.
[[nodiscard]] std::size_t read_fresh_process(const FreshProcess& fresh, char* into, std::size_t size) noexcept;
// Closes the channel and waits for the process to end: how it ended, as
// "status 3" or "signal 9 (SIGKILL)" / "status 0xC0000005".
[[nodiscard]] std::string finish_fresh_process(const FreshProcess& fresh);

// The variable's value; absent when unset (on Windows also when not valid
// UTF-16). On Linux the bytes are returned as they are.
[[nodiscard]] std::optional<std::string> environment_variable(const char* name);

// Removes the variable from the environment, for this process and those it
// starts; while no other thread reads the environment.
void unset_environment_variable(const char* name) noexcept;

// How many processors the process may run on (its affinity); absent when the
// system cannot tell.
[[nodiscard]] std::optional<std::size_t> available_processors() noexcept;

// Names the calling thread, shortened where the system limits the length.
void name_current_thread(std::string_view name) noexcept;

// The calling thread's stack, innermost frame first, each frame as a symbol
// name where the system gives one, else as an address.
[[nodiscard]] std::vector<std::string> stack_backtrace();

// The type of the exception being handled, as the source writes it
// ("std::out_of_range"); none outside a handler.
[[nodiscard]] std::optional<std::string> current_exception_type();

// Flushes C's standard output and error, each unless a thread holds its lock,
// as a test stuck inside printf does: what it holds then stays, and the caller
// goes on. Where a lock cannot be tried (Windows), waits for it.
void flush_c_streams() noexcept;
// The same for C's standard output alone.
void flush_c_output() noexcept;

// Ends the process at once, without running static destructors or waiting for
// other threads, once the C streams are flushed as flush_c_streams does.
[[noreturn]] void exit_process(int status) noexcept;

// Ends the process at once, flushing nothing: for a process too damaged to.
[[noreturn]] void abandon_process(int status) noexcept;

// Alarms: what stops a run from any thread. The first alarm raised is kept and
// handed to wait_for_alarm, on a thread that is free to report it; later ones
// are ignored, but for a second interrupt, which ends the process at once.
enum class AlarmKind {
    // A fatal signal or exception; its thread is parked for good.
    crash,
    // An interrupt or a request to terminate; its thread goes on.
    interrupt,
    // Raised by the harness itself: std::terminate, or the process's exit.
    terminate,
    exit,
};

struct Alarm {
    AlarmKind kind;
    // The signal or exception's name, or the function's ("exit"): static text.
    const char* name;
    // The signal number, the exception code, or the exit status.
    std::int64_t code;
    // The mark of the thread it was raised on (which is parked), or null; an
    // interrupt has none.
    const void* mark;
};

// Keeps the alarm unless one is kept already, and wakes wait_for_alarm. Safe
// in a signal handler. Returns whether this one was kept.
bool raise_alarm(AlarmKind kind, const char* name, std::int64_t code) noexcept;

// Waits until an alarm is raised, and returns it.
[[nodiscard]] Alarm wait_for_alarm() noexcept;

// Lets the next alarm be kept, once the last one's run has been reported.
void clear_alarm() noexcept;

// Whether an alarm has been raised and not yet cleared: it may still be on
// its way to wait_for_alarm.
[[nodiscard]] bool alarm_pending() noexcept;

// Whether this is the process whose run installed the handlers below, not a
// child that a test forked from it; in a child, signals and exit() act as in
// a program without the harness. Always true where there is no fork.
[[nodiscard]] bool in_run_process() noexcept;

// Until uninstalled, fatal signals or exceptions raise a crash alarm and park
// their thread, and interrupts raise an interrupt alarm; an interrupt after
// any alarm ends the process with `second_interrupt_status`. Uninstalling
// gives back the handlers that were there before.
void install_alarm_handlers(int second_interrupt_status) noexcept;
void uninstall_alarm_handlers() noexcept;

// "signal 11 (SIGSEGV)", "exception 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)":
// how this system names the cause of a crash or an interrupt.
[[nodiscard]] std::string describe_alarm(const Alarm& alarm);

// The mark that alarms raised on the calling thread carry (null for none); the
// first mark also gives the thread an alternate stack, so that its stack
// overflowing is caught too.
void mark_thread(const void* mark) noexcept;
[[nodiscard]] const void* thread_mark() noexcept;

// Parks the calling thread for good.
[[noreturn]] void park_thread() noexcept;

// While on, exit() and quick_exit() (where the system has it) called by any
// thread but the one that turned it on raise an exit alarm with their status
// and park the calling thread instead of ending the process. The build must
// wrap them (the linker's --wrap), as harness::harness asks for.
void set_exits_raise_alarm(bool on) noexcept;

}  // namespace harness::platform
