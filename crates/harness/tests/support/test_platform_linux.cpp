/*
 * Carries out the helpers of test_platform.hpp with POSIX calls on descriptors, signals and
 * processes. Pipe ends and the saved standard output travel as std::intptr_t and are narrowed back
 * to int before each call. InterruptingSignals keeps its count and the former SIGUSR1 action in
 * file-wide variables, so only one may live at a time.
 */
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include "support/test_platform.hpp"

const char path_separator = '/';

const char* const null_device = "/dev/null";

// Tests set variables while no other thread runs.
void set_variable(const std::string& name, const std::string& utf8_value) {
    ::setenv(name.c_str(), utf8_value.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
}

void set_invalid_text_variable(const std::string& name) {
    ::setenv(name.c_str(), "ok\xFF", 1);  // NOLINT(concurrency-mt-unsafe)
}

// The duplicate must be taken before dup2 replaces the descriptor, and the flush must come before
// it too, so that text already buffered goes to the old output.
StandardOutputRedirect::StandardOutputRedirect(std::FILE* target) : saved_(::dup(STDOUT_FILENO)) {
    (void)std::fflush(stdout);
    ::dup2(::fileno(target), STDOUT_FILENO);
}

StandardOutputRedirect::~StandardOutputRedirect() {
    const int saved = static_cast<int>(saved_);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
}

std::string current_thread_name() {
    char name[64] = {};
    if (::pthread_getname_np(::pthread_self(), name, sizeof name) != 0) return {};
    return name;
}

void crash_main_thread() {
    // The main thread's id is the process's.
    (void)::syscall(SYS_tgkill, ::getpid(), ::getpid(), SIGSEGV);
}

ForkedChildEnd end_of_forked_child(void (*child)()) {
    const pid_t forked = ::fork();
    // No exit status is negative, so -1 tells a failed fork or wait from an end of the child.
    if (forked < 0) return {.by_signal = false, .code = -1};
    if (forked == 0) {
        // _exit leaves out the exit handlers and the flush of stdio buffers copied from the
        // parent, whose text would otherwise come out twice.
        child();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(forked, &status, 0) < 0) {
        if (errno != EINTR) return {.by_signal = false, .code = -1};
    }
    if (WIFSIGNALED(status)) return {.by_signal = true, .code = WTERMSIG(status)};
    return {.by_signal = false, .code = WEXITSTATUS(status)};
}

const bool can_interrupt_this_process = true;

void interrupt_this_process() { (void)std::raise(SIGINT); }

void write_to_standard_output_descriptor(std::string_view bytes) {
    (void)::write(STDOUT_FILENO, bytes.data(), bytes.size());
}

TestPipe open_pipe() {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) return {-1, -1};
    return {ends[0], ends[1]};
}

void close_pipe_end(std::intptr_t end) { ::close(static_cast<int>(end)); }

void stop_writes_waiting(std::intptr_t writing) {
    const int descriptor = static_cast<int>(writing);
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

std::string read_slowly_to_end(std::intptr_t reading) {
    std::string received;
    char piece[4096];
    while (true) {
        const ssize_t count = ::read(static_cast<int>(reading), piece, sizeof piece);
        if (count < 0 && errno == EINTR) continue;
        // Zero means that no writing end is open any more, so a caller still holding one would
        // wait here forever.
        if (count <= 0) break;
        received.append(piece, static_cast<std::size_t>(count));
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    ::close(static_cast<int>(reading));
    return received;
}

const bool calls_can_be_interrupted = true;

namespace {

std::atomic<std::size_t> signals_delivered{0};
struct sigaction action_before_interrupting {};

void count_signal(int) { ++signals_delivered; }

}  // namespace

InterruptingSignals::InterruptingSignals() {
    signals_delivered = 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = count_signal;
    // No SA_RESTART: an interrupted call returns to its caller.
    action.sa_flags = 0;
    ::sigaction(SIGUSR1, &action, &action_before_interrupting);
    // The capture is evaluated on the constructing thread; pthread_self inside the body would name
    // the sender instead.
    sender_ = std::thread([this, target = ::pthread_self()] {
        while (!done_) {
            ::pthread_kill(target, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
}

// A signal sent before the sender ended is taken while the join waits, so
// none is left for the handler from before.
InterruptingSignals::~InterruptingSignals() {
    // The sender must have stopped before the former action returns, since SIGUSR1 ends the
    // process by default.
    done_ = true;
    sender_.join();
    ::sigaction(SIGUSR1, &action_before_interrupting, nullptr);
}

std::size_t InterruptingSignals::delivered() noexcept { return signals_delivered; }
