#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/platform.hpp"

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

std::optional<std::string> write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return describe_errno(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

int descriptor_of(Stream stream) noexcept { return stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO; }

// "binary(function+0x1f) [0x55d0c]": the function, demangled, when there is one.
std::string describe_frame(const char* symbol) {
    const char* open = std::strchr(symbol, '(');
    const char* plus = open ? std::strchr(open, '+') : nullptr;
    if (open == nullptr || plus == nullptr || plus == open + 1) return symbol;
    const std::string mangled(open + 1, plus);
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : mangled;
}

}  // namespace

void prepare_process() noexcept { (void)std::signal(SIGPIPE, SIG_IGN); }

std::optional<std::string> write_stream(Stream stream, std::string_view bytes) {
    return write_all(descriptor_of(stream), bytes);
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

std::vector<std::string> process_arguments() {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(saved_argc));
    for (int i = 0; i < saved_argc && saved_argv != nullptr && saved_argv[i] != nullptr; ++i) {
        arguments.emplace_back(saved_argv[i]);
    }
    return arguments;
}

std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): nothing sets variables
    if (value == nullptr) return std::nullopt;
    return std::string(value);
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

void exit_process(int status) noexcept {
    // Without this, what went through C stdio would be lost.
    (void)std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace harness::platform
