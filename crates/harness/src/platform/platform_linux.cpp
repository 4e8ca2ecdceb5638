#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <typeinfo>

#include "platform/platform.hpp"
#include "platform/write_tracking.hpp"

namespace harness::platform {

namespace {

// glibc hands every initializer in .init_array the arguments of main, which
// lets the harness read them without main passing them on.
int saved_argc = 0;
char** saved_argv = nullptr;

void save_arguments(int argc, char** argv, char**) {
    saved_argc = argc;
    saved_argv = argv;
}

[[gnu::used, gnu::section(".init_array")]] void (*const argument_saver)(int, char**, char**) = &save_arguments;

std::string describe_errno(int error) {
    return std::generic_category().message(error) + " (os error " + std::to_string(error) + ")";
}

using write_tracking::TrackedWrite;

// A write to a closed pipe raises SIGPIPE on the writing thread. Blocked there
// for the write, the signal is taken back when it was raised, so that the
// failure is reported as an error, and nothing of the process's disposition
// changes for the tests and the programs they start.
class PipeSignalBlocked {
public:
    PipeSignalBlocked() noexcept {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    PipeSignalBlocked(const PipeSignalBlocked&) = delete;
    PipeSignalBlocked& operator=(const PipeSignalBlocked&) = delete;
    ~PipeSignalBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

    void take_back_raised() noexcept {
        // One that was blocked before is not this write's to take.
        if (sigismember(&previous_, SIGPIPE) == 1) return;
        const timespec no_wait{};
        while (::sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }

private:
    sigset_t pipe_{};
    sigset_t previous_{};
};

// Waits until a descriptor opened non-blocking takes more; false on an error.
bool wait_until_writable(int descriptor) {
    pollfd writable{descriptor, POLLOUT, 0};
    while (::poll(&writable, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

std::optional<std::string> write_all(int descriptor, std::string_view bytes) {
    PipeSignalBlocked pipe_signal;
    const TrackedWrite tracked;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            // EWOULDBLOCK is EAGAIN on Linux.
            if (error == EAGAIN && wait_until_writable(descriptor)) continue;
            if (error == EPIPE) pipe_signal.take_back_raised();
            return describe_errno(error);
        }
        TrackedWrite::went_out();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

// The standard descriptors as they were before a redirection: the harness's
// own output goes there.
std::atomic<int> original_output{STDOUT_FILENO};
std::atomic<int> original_error{STDERR_FILENO};

// The redirection's pipe, and a second one that wakes its reader to stop.
int redirected_pipe = -1;
int stop_reading[2] = {-1, -1};

int descriptor_of(Stream stream) noexcept { return stream == Stream::output ? original_output : original_error; }

int standard_descriptor_of(Stream stream) noexcept { return stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO; }

// The name as the source writes it; the mangled name where it is none.
std::string demangled(const char* mangled) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// "binary(function+0x1f) [0x55d0c]": the function, demangled, when there is one.
std::string describe_frame(const char* symbol) {
    const char* open = std::strchr(symbol, '(');
    const char* plus = open ? std::strchr(open, '+') : nullptr;
    if (open == nullptr || plus == nullptr || plus == open + 1) return symbol;
    return demangled(std::string(open + 1, plus).c_str());
}

struct NamedSignal {
    int number;
    const char* name;
};

constexpr NamedSignal fatal_signals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"},
};
// Each of these asks the process to end, from outside or from a test; taken
// as an interrupt, the run that ends still gets its report.
constexpr NamedSignal interrupt_signals[] = {
    {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
    {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGPIPE, "SIGPIPE"},
};

const char* signal_name(int number) noexcept {
    for (const NamedSignal& named : fatal_signals) {
        if (named.number == number) return named.name;
    }
    for (const NamedSignal& named : interrupt_signals) {
        if (named.number == number) return named.name;
    }
    return "unknown signal";
}

// A semaphore, as sem_post is one of the few calls a signal handler may
// make; made ready when the handlers are installed.
sem_t alarm_posted{};
std::atomic<bool> alarm_raised{false};
Alarm kept_alarm{};
int status_on_second_interrupt = 1;
// What each of the signals above had before the handlers were installed.
struct sigaction previous_actions[std::size(fatal_signals) + std::size(interrupt_signals)]{};
std::atomic<bool> exits_raise_alarm{false};
// The thread that turned that on ends the process as it asks.
constinit thread_local bool exits_freely = false;

constinit thread_local const void* current_mark = nullptr;

// The process whose run the handlers serve. A child that a test forks has no
// main thread to report to: there, signals and exits act as they would
// without the harness.
std::atomic<pid_t> run_process{0};

// Where the action that the signal had before the handlers is kept.
std::size_t saved_action_index(int number) noexcept {
    std::size_t index = 0;
    for (const NamedSignal& named : fatal_signals) {
        if (named.number == number) return index;
        ++index;
    }
    for (const NamedSignal& named : interrupt_signals) {
        if (named.number == number) return index;
        ++index;
    }
    return index;
}

// Gives the signal back its action from before the handlers and raises it
// again, to be taken as the handler returns (it is blocked until then).
void act_as_without_handlers(int number) noexcept {
    (void)::sigaction(number, &previous_actions[saved_action_index(number)], nullptr);
    (void)::raise(number);
}

void on_fatal_signal(int number) {
    if (!in_run_process()) {
        act_as_without_handlers(number);
        return;
    }
    (void)raise_alarm(AlarmKind::crash, signal_name(number), number);
    park_thread();
}

void on_interrupt(int number) {
    if (!in_run_process()) {
        act_as_without_handlers(number);
        return;
    }
    // The interrupted code may be about to read errno, which sem_post can set.
    const int saved_errno = errno;
    if (!raise_alarm(AlarmKind::interrupt, signal_name(number), number)) abandon_process(status_on_second_interrupt);
    errno = saved_errno;
}

// Where a signal handler runs when the thread's own stack has overflowed.
class AlternateStack {
public:
    AlternateStack() noexcept : memory_(new(std::nothrow) char[size]) {
        if (memory_ == nullptr) return;
        stack_t stack{};
        stack.ss_sp = memory_.get();
        stack.ss_size = size;
        (void)::sigaltstack(&stack, nullptr);
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;
    ~AlternateStack() {
        if (memory_ == nullptr) return;
        stack_t disabled{};
        disabled.ss_flags = SS_DISABLE;
        (void)::sigaltstack(&disabled, nullptr);
    }

private:
    static constexpr std::size_t size = std::size_t{64} * 1024;
    std::unique_ptr<char[]> memory_;
};

// Returns only when exits end the process.
void stop_on_exit(const char* name, int status) noexcept {
    if (!exits_raise_alarm.load() || exits_freely || !in_run_process()) return;
    (void)raise_alarm(AlarmKind::exit, name, status);
    park_thread();
}

}  // namespace

void prepare_process() noexcept {}

bool in_run_process() noexcept { return ::getpid() == run_process.load(); }

void track_writes_of_this_thread() noexcept { write_tracking::tracks_writes = true; }

WriteProgress write_progress() noexcept { return {write_tracking::writes_done, write_tracking::write_waiting}; }

std::optional<std::string> write_stream(Stream stream, std::string_view bytes) {
    return write_all(descriptor_of(stream), bytes);
}

std::optional<std::string> write_standard_descriptor(Stream stream, std::string_view bytes) {
    return write_all(standard_descriptor_of(stream), bytes);
}

bool redirect_standard_descriptors() {
    if (redirected_pipe >= 0) return true;
    const int saved_output = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int saved_error = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    int ends[2] = {-1, -1};
    int wake[2] = {-1, -1};
    if (saved_output < 0 || saved_error < 0 || ::pipe2(ends, O_CLOEXEC) != 0 || ::pipe2(wake, O_CLOEXEC) != 0) {
        for (const int descriptor : {saved_output, saved_error, ends[0], ends[1], wake[0], wake[1]}) {
            if (descriptor >= 0) ::close(descriptor);
        }
        return false;
    }
    (void)std::fflush(nullptr);
    original_output = saved_output;
    original_error = saved_error;
    // The writing end stays open only as descriptors 1 and 2, which child
    // processes inherit.
    (void)::dup2(ends[1], STDOUT_FILENO);
    (void)::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    redirected_pipe = ends[0];
    stop_reading[0] = wake[0];
    stop_reading[1] = wake[1];
    // Each line that C stdio writes reaches the pipe at its end, as on a
    // terminal. A buffer of its own, as without one a stream already written
    // to would go on filling its old buffer whole.
    static char line_buffer[BUFSIZ];
    (void)std::setvbuf(stdout, line_buffer, _IOLBF, sizeof line_buffer);
    return true;
}

void end_redirection() noexcept {
    const int error = original_error;
    if (error == STDERR_FILENO) return;
    (void)::dup2(error, STDOUT_FILENO);
    (void)::dup2(error, STDERR_FILENO);
}

bool wait_for_redirected() noexcept {
    pollfd ready[2] = {{redirected_pipe, POLLIN, 0}, {stop_reading[0], POLLIN, 0}};
    while (true) {
        if (redirected_bytes_waiting() > 0) return true;
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (ready[1].revents != 0) return false;
        // Readable with nothing to read: every writer has gone, and nothing
        // more arrives; wait to be stopped.
        if (redirected_bytes_waiting() == 0) ready[0].fd = -1;
    }
}

std::size_t read_redirected(char* into, std::size_t size) noexcept {
    while (true) {
        const ssize_t read = ::read(redirected_pipe, into, size);
        if (read >= 0) return static_cast<std::size_t>(read);
        if (errno != EINTR) return 0;
    }
}

std::size_t redirected_bytes_waiting() noexcept {
    int waiting = 0;
    if (redirected_pipe < 0 || ::ioctl(redirected_pipe, FIONREAD, &waiting) != 0) return 0;
    return static_cast<std::size_t>(waiting);
}

void stop_reading_redirected() noexcept {
    if (stop_reading[1] >= 0) (void)::write(stop_reading[1], "", 1);
}

void release_redirected() noexcept {
    for (int* descriptor : {&redirected_pipe, &stop_reading[0], &stop_reading[1]}) {
        if (*descriptor >= 0) ::close(*descriptor);
        *descriptor = -1;
    }
}

ConsoleKind console_kind(Stream stream) noexcept {
    return ::isatty(descriptor_of(stream)) == 1 ? ConsoleKind::escape_sequences : ConsoleKind::none;
}

std::optional<std::string> write_console_colored(Stream stream, std::string_view bytes, ConsoleColor) {
    return write_stream(stream, bytes);
}

std::variant<FileHandle, std::string> create_file(const std::string& utf8_path) {
    const int descriptor = ::open(utf8_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return describe_errno(errno);
    return FileHandle{descriptor};
}

std::optional<std::string> write_file(FileHandle file, std::string_view bytes) {
    return write_all(static_cast<int>(file.value), bytes);
}

void close_file(FileHandle file) noexcept { ::close(static_cast<int>(file.value)); }

std::optional<std::string> rename_file(const std::string& utf8_from, const std::string& utf8_to) {
    if (std::rename(utf8_from.c_str(), utf8_to.c_str()) != 0) return describe_errno(errno);
    return std::nullopt;
}

bool remove_file(const std::string& utf8_path) noexcept { return ::unlink(utf8_path.c_str()) == 0; }

std::string absolute_path(const std::string& utf8_path) {
    if (utf8_path.empty() || utf8_path.front() == '/') return utf8_path;
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return utf8_path;
        folder.resize(folder.size() * 2);
    }
    folder.resize(std::strlen(folder.c_str()));
    if (folder.back() != '/') folder += '/';
    return folder + utf8_path;
}

char path_separator() noexcept { return '/'; }

std::vector<std::string> process_arguments() {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(saved_argc));
    for (int i = 0; i < saved_argc && saved_argv != nullptr && saved_argv[i] != nullptr; ++i) {
        arguments.emplace_back(saved_argv[i]);
    }
    return arguments;
}

std::variant<FreshProcess, std::string> start_fresh_process(const char* variable, std::string_view value,
                                                            const std::string& utf8_folder) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return describe_errno(errno);
    const std::string prefix = std::string(variable) + "=";
    const std::string setting = prefix + std::to_string(ends[1]) + " " + std::string(value);
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with(prefix)) environment.push_back(*entry);
    }
    environment.push_back(const_cast<char*>(setting.c_str()));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    environment.push_back(nullptr);
    std::vector<char*> arguments;
    for (int i = 0; i < saved_argc && saved_argv != nullptr && saved_argv[i] != nullptr; ++i) {
        arguments.push_back(saved_argv[i]);
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    int error = ::posix_spawn_file_actions_init(&actions);
    // The same number in the new process, and no longer closed on exec there.
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, ends[1], ends[1]);
    if (error == 0) error = ::posix_spawn_file_actions_addchdir_np(&actions, utf8_folder.c_str());
    pid_t process = 0;
    if (error == 0) {
        error = ::posix_spawn(&process, "/proc/self/exe", &actions, nullptr, arguments.data(), environment.data());
    }
    (void)::posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
        ::close(ends[0]);
        return describe_errno(error);
    }
    return FreshProcess{.process = process, .channel = ends[0]};
}

void keep_to_this_process(FileHandle file) noexcept {
    (void)::fcntl(static_cast<int>(file.value), F_SETFD, FD_CLOEXEC);
}

std::size_t read_fresh_process(const FreshProcess& fresh, char* into, std::size_t size) noexcept {
    while (true) {
        const ssize_t count = ::read(static_cast<int>(fresh.channel), into, size);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) return 0;
    }
}

std::string finish_fresh_process(const FreshProcess& fresh) {
    ::close(static_cast<int>(fresh.channel));
    int status = 0;
    while (::waitpid(static_cast<pid_t>(fresh.process), &status, 0) < 0) {
        if (errno != EINTR) return describe_errno(errno);
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + signal_name(WTERMSIG(status)) + ")";
    }
    return "status " + std::to_string(WEXITSTATUS(status));
}

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): nothing sets variables
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void unset_environment_variable(const char* name) noexcept {
    (void)::unsetenv(name);  // NOLINT(concurrency-mt-unsafe): before the run, no test runs
}

std::optional<std::size_t> available_processors() noexcept {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return std::nullopt;
    const int count = CPU_COUNT(&set);
    if (count <= 0) return std::nullopt;
    return static_cast<std::size_t>(count);
}

void name_current_thread(std::string_view name) noexcept {
    // The kernel keeps at most 15 bytes of a thread's name.
    char shortened[16] = {};
    name.copy(shortened, sizeof shortened - 1);
    pthread_setname_np(pthread_self(), shortened);
}

std::vector<std::string> stack_backtrace() {
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    const std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    std::vector<std::string> described;
    described.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        described.push_back(symbols ? describe_frame(symbols.get()[i]) : std::string("?"));
    }
    return described;
}

std::optional<std::string> current_exception_type() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return std::nullopt;
    return demangled(type->name());
}

// Each lock held while its stream is flushed, so that no thread takes it in between.
void flush_unless_held(FILE* stream) noexcept {
    if (::ftrylockfile(stream) != 0) return;
    (void)::fflush_unlocked(stream);
    ::funlockfile(stream);
}

void flush_c_streams() noexcept {
    flush_unless_held(stdout);
    flush_unless_held(stderr);
}

void flush_c_output() noexcept { flush_unless_held(stdout); }

void exit_process(int status) noexcept {
    end_redirection();
    // Without this, what went through C stdio would be lost.
    flush_c_streams();
    std::_Exit(status);
}

void abandon_process(int status) noexcept {
    end_redirection();
    ::_exit(status);
}

bool raise_alarm(AlarmKind kind, const char* name, std::int64_t code) noexcept {
    if (alarm_raised.exchange(true)) return false;
    // An interrupt says nothing of the thread it lands on, which goes on and
    // may end: only the threads of the other alarms stay.
    kept_alarm = Alarm{kind, name, code, kind == AlarmKind::interrupt ? nullptr : current_mark};
    ::sem_post(&alarm_posted);
    return true;
}

Alarm wait_for_alarm() noexcept {
    while (::sem_wait(&alarm_posted) != 0) {
        // Interrupted by a signal: wait on.
    }
    return kept_alarm;
}

void clear_alarm() noexcept { alarm_raised = false; }

bool alarm_pending() noexcept { return alarm_raised; }

void install_alarm_handlers(int second_interrupt_status) noexcept {
    static const bool semaphore_ready = ::sem_init(&alarm_posted, 0, 0) == 0;
    (void)semaphore_ready;
    status_on_second_interrupt = second_interrupt_status;
    run_process = ::getpid();
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_ONSTACK;
    std::size_t saved = 0;
    for (const NamedSignal& named : fatal_signals) (void)::sigaction(named.number, &action, &previous_actions[saved++]);
    action.sa_handler = on_interrupt;
    action.sa_flags = SA_RESTART;
    for (const NamedSignal& named : interrupt_signals) {
        struct sigaction& previous = previous_actions[saved++];
        (void)::sigaction(named.number, nullptr, &previous);
        // A signal that the caller ignores (nohup's SIGHUP, a runner's SIGPIPE) stays ignored.
        if (previous.sa_handler != SIG_IGN) (void)::sigaction(named.number, &action, nullptr);
    }
}

void uninstall_alarm_handlers() noexcept {
    std::size_t saved = 0;
    for (const NamedSignal& named : fatal_signals) (void)::sigaction(named.number, &previous_actions[saved++], nullptr);
    for (const NamedSignal& named : interrupt_signals) {
        (void)::sigaction(named.number, &previous_actions[saved++], nullptr);
    }
}

std::string describe_alarm(const Alarm& alarm) {
    return "signal " + std::to_string(alarm.code) + " (" + alarm.name + ")";
}

void mark_thread(const void* mark) noexcept {
    static thread_local const AlternateStack alternate_stack;
    current_mark = mark;
}

const void* thread_mark() noexcept { return current_mark; }

void park_thread() noexcept {
    while (true) ::pause();
}

void set_exits_raise_alarm(bool on) noexcept {
    exits_freely = on;
    exits_raise_alarm.store(on);
}

}  // namespace harness::platform

// The linker's --wrap sends the program's calls of exit and quick_exit here.
extern "C" {
[[noreturn]] void __real_exit(int status);        // NOLINT(bugprone-reserved-identifier)
[[noreturn]] void __real_quick_exit(int status);  // NOLINT(bugprone-reserved-identifier)

[[noreturn]] void __wrap_exit(int status) {  // NOLINT(bugprone-reserved-identifier)
    harness::platform::stop_on_exit("exit", status);
    __real_exit(status);
}

[[noreturn]] void __wrap_quick_exit(int status) {  // NOLINT(bugprone-reserved-identifier)
    harness::platform::stop_on_exit("quick_exit", status);
    __real_quick_exit(status);
}
}
