#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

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

const bool can_interrupt_this_process = true;

void interrupt_this_process() { (void)std::raise(SIGINT); }

void write_to_standard_output_descriptor(std::string_view bytes) {
    (void)::write(STDOUT_FILENO, bytes.data(), bytes.size());
}
