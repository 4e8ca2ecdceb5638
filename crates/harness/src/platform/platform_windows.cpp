#include <windows.h>
// shellapi.h and dbghelp.h need the types of windows.h first.
#include <dbghelp.h>
// MinGW's C++ runtime names types as GCC's does on Linux.
#include <cxxabi.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "platform/platform.hpp"
#include "platform/write_tracking.hpp"

namespace harness::platform {

namespace {

// The C runtime's descriptors of the standard output and error from before a
// redirection, which keep their handles open; -1 while none.
std::atomic<int> original_output{-1};
std::atomic<int> original_error{-1};

// The redirection's pipe (its reading end), and the event that stops reading it.
HANDLE redirected_pipe = nullptr;
HANDLE stop_reading = nullptr;

DWORD standard_handle_name(Stream stream) noexcept {
    return stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}

HANDLE handle_of(Stream stream) noexcept {
    const int original = stream == Stream::output ? original_output : original_error;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime keeps handles as integers
    if (original >= 0) return reinterpret_cast<HANDLE>(_get_osfhandle(original));
    return ::GetStdHandle(standard_handle_name(stream));
}

// Points descriptors 1 and 2, and the standard handles with them, at what the
// two descriptors given stand for.
void point_standard_descriptors_at(int output, int error) noexcept {
    (void)_dup2(output, 1);
    (void)_dup2(error, 2);
    // NOLINTBEGIN(performance-no-int-to-ptr): the runtime keeps handles as integers
    ::SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(1)));
    ::SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(2)));
    // NOLINTEND(performance-no-int-to-ptr)
}

std::string describe_error(DWORD code) {
    char* buffer = nullptr;
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? std::string(buffer, length) : "error " + std::to_string(code);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text + " (os error " + std::to_string(code) + ")";
}

std::wstring wide_from_utf8(std::string_view text) {
    if (text.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// Strict: unpaired surrogates make the text invalid, and no text comes out.
// Otherwise each unpaired surrogate becomes U+FFFD.
std::optional<std::string> utf8_from_wide(std::wstring_view wide, bool strict) {
    if (wide.empty()) return std::string{};
    const DWORD flags = strict ? WC_ERR_INVALID_CHARS : 0;
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length == 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, flags, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// NOLINTNEXTLINE(performance-no-int-to-ptr): the harness keeps handles as integers
HANDLE handle_from(std::intptr_t value) noexcept { return reinterpret_cast<HANDLE>(value); }

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// "0xC0000005": how the system's status and exception codes are written.
std::string hexadecimal_code(std::uint64_t code) {
    char text[24];
    (void)std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(code));
    return text;
}

// This program's file; absent, with the error as the last error, where it
// cannot be told. Long paths exceed MAX_PATH.
std::optional<std::wstring> this_program() {
    constexpr std::size_t longest_path = 32768;
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() <= longest_path) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::nullopt;
        // A path that fills the buffer was cut short.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return std::nullopt;
}

// A name may start with "=", as the entries of each drive's current folder do.
std::wstring_view variable_name(std::wstring_view entry) { return entry.substr(0, entry.find(L'=', 1)); }

bool same_variable_name(std::wstring_view left, std::wstring_view right) {
    return ::CompareStringOrdinal(left.data(), static_cast<int>(left.size()), right.data(),
                                  static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

// The process's environment block as it stands, with `setting` ("NAME=value")
// in place of the variable's entry, names compared without case as the system
// does; absent, with the error as the last error, where it cannot be read.
std::optional<std::wstring> environment_with(std::wstring_view setting) {
    const std::unique_ptr<wchar_t, decltype(&::FreeEnvironmentStringsW)> block(::GetEnvironmentStringsW(),
                                                                               &::FreeEnvironmentStringsW);
    if (block == nullptr) return std::nullopt;
    const std::wstring_view name = variable_name(setting);
    std::wstring environment;
    for (const wchar_t* entry = block.get(); *entry != L'\0';) {
        const std::wstring_view current(entry);
        if (!same_variable_name(variable_name(current), name)) environment.append(current).push_back(L'\0');
        entry += current.size() + 1;
    }
    environment.append(setting).push_back(L'\0');
    // The block ends with an empty entry.
    environment.push_back(L'\0');
    return environment;
}

bool no_handle(HANDLE handle) noexcept { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

// The handle as a new process can inherit it: itself where it is inheritable
// (or none at all), else a duplicate that is, kept in `duplicates`; absent,
// with the error as the last error, where it cannot be duplicated.
std::optional<HANDLE> inheritable(HANDLE handle, std::vector<OwnedHandle>& duplicates) {
    DWORD flags = 0;
    if (no_handle(handle) || (::GetHandleInformation(handle, &flags) && (flags & HANDLE_FLAG_INHERIT) != 0)) {
        return handle;
    }
    const HANDLE process = ::GetCurrentProcess();
    HANDLE duplicate = nullptr;
    if (!::DuplicateHandle(process, handle, process, &duplicate, 0, TRUE, DUPLICATE_SAME_ACCESS)) return std::nullopt;
    duplicates.emplace_back(duplicate);
    return duplicate;
}

// The attribute that lets a new process inherit the handles given and no
// other inheritable handle of this process.
class InheritedHandles {
public:
    explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        SIZE_T size = 0;
        (void)::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_ = std::make_unique<char[]>(size);
        ready_ = ::InitializeProcThreadAttributeList(attributes(), 1, 0, &size) != FALSE;
        if (ready_ && !::UpdateProcThreadAttribute(attributes(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            ::DeleteProcThreadAttributeList(attributes());
            ready_ = false;
        }
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;
    ~InheritedHandles() {
        if (ready_) ::DeleteProcThreadAttributeList(attributes());
    }

    // False, with the error as the last error, where the system refused them.
    [[nodiscard]] bool ready() const noexcept { return ready_; }
    [[nodiscard]] LPPROC_THREAD_ATTRIBUTE_LIST attributes() const noexcept {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
    }

private:
    // The list points into these: they live as long as it.
    std::vector<HANDLE> handles_;
    std::unique_ptr<char[]> storage_;
    bool ready_ = false;
};

using write_tracking::TrackedWrite;

std::optional<std::string> write_all(HANDLE handle, std::string_view bytes) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return describe_error(ERROR_INVALID_HANDLE);
    const TrackedWrite tracked;
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return describe_error(::GetLastError());
        // A pipe in non-blocking mode takes nothing while it is full.
        if (written == 0) {
            ::Sleep(1);
            continue;
        }
        TrackedWrite::went_out();
        bytes.remove_prefix(written);
    }
    return std::nullopt;
}

struct NamedCode {
    DWORD code;
    const char* name;
};

constexpr NamedCode fatal_exceptions[] = {
    {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
    {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION"},
    {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
};

constexpr NamedCode console_events[] = {
    {CTRL_C_EVENT, "CTRL_C_EVENT"},
    {CTRL_BREAK_EVENT, "CTRL_BREAK_EVENT"},
    {CTRL_CLOSE_EVENT, "CTRL_CLOSE_EVENT"},
};

const char* name_of(const NamedCode* first, const NamedCode* last, DWORD code) noexcept {
    for (; first != last; ++first) {
        if (first->code == code) return first->name;
    }
    return "unknown exception";
}

// The codes of the C runtime's signals are small; those of exceptions are
// status values, which have their top bits set.
constexpr std::int64_t first_exception_code = 0x10000;

// Made when the handlers are installed.
HANDLE alarm_semaphore = nullptr;
std::atomic<bool> alarm_raised{false};
Alarm kept_alarm{};
int status_on_second_interrupt = 1;
// What the handlers took over from.
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
PVOID stack_overflow_handler = nullptr;
void (*previous_abort_handler)(int) = SIG_DFL;

constinit thread_local const void* current_mark = nullptr;

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    (void)raise_alarm(AlarmKind::crash, name_of(std::begin(fatal_exceptions), std::end(fatal_exceptions), code), code);
    park_thread();
}

// Taken before any frame's handler runs: what is left of an overflowed stack
// may be too little for the search through the frames to reach the
// unhandled-exception filter (under Wine the thread is then ended silently,
// and the run would wait for it forever).
LONG WINAPI on_stack_overflow(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
    return on_unhandled_exception(exception);
}

// abort() raises the C runtime's SIGABRT rather than an exception.
void on_abort_signal(int number) {
    (void)raise_alarm(AlarmKind::crash, "SIGABRT", number);
    park_thread();
}

BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    if (!raise_alarm(AlarmKind::interrupt, name_of(std::begin(console_events), std::end(console_events), event),
                     event)) {
        abandon_process(status_on_second_interrupt);
    }
    // The thread that the system started for the event waits for the run's
    // report to end the process: returning would end it at once for a closed
    // console, and under Wine a process that ends while that thread returns
    // can be killed instead of exiting with its status.
    park_thread();
}

std::atomic<bool> exits_raise_alarm{false};
// The thread that turned that on ends the process as it asks.
constinit thread_local bool exits_freely = false;

// Returns only when exits end the process.
void stop_on_exit(const char* name, int status) noexcept {
    if (!exits_raise_alarm.load() || exits_freely) return;
    (void)raise_alarm(AlarmKind::exit, name, status);
    park_thread();
}

}  // namespace

void prepare_process() noexcept {
    // The C streams of tests write raw bytes too, never "\r\n" for "\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void track_writes_of_this_thread() noexcept { write_tracking::tracks_writes = true; }

WriteProgress write_progress() noexcept { return {write_tracking::writes_done, write_tracking::write_waiting}; }

std::optional<std::string> write_stream(Stream stream, std::string_view bytes) {
    return write_all(handle_of(stream), bytes);
}

std::optional<std::string> write_standard_descriptor(Stream stream, std::string_view bytes) {
    return write_all(::GetStdHandle(standard_handle_name(stream)), bytes);
}

bool redirect_standard_descriptors() {
    if (redirected_pipe != nullptr) return true;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!::CreatePipe(&reading, &writing, &inheritable, 1U << 16)) return false;
    // Child processes inherit the writing end alone.
    ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    const int saved_output = _dup(1);
    const int saved_error = _dup(2);
    const int pipe_descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(writing), _O_WRONLY | _O_BINARY);
    HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (saved_output < 0 || saved_error < 0 || pipe_descriptor < 0 || stop == nullptr) {
        for (const int descriptor : {saved_output, saved_error, pipe_descriptor}) {
            if (descriptor >= 0) _close(descriptor);
        }
        if (pipe_descriptor < 0) ::CloseHandle(writing);
        if (stop != nullptr) ::CloseHandle(stop);
        ::CloseHandle(reading);
        return false;
    }
    (void)std::fflush(nullptr);
    original_output = saved_output;
    original_error = saved_error;
    point_standard_descriptors_at(pipe_descriptor, pipe_descriptor);
    _close(pipe_descriptor);
    redirected_pipe = reading;
    stop_reading = stop;
    // This runtime buffers lines as it does whole blocks: unbuffered, each
    // call of C stdio reaches the pipe as it is made.
    (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
    return true;
}

void end_redirection() noexcept {
    const int error = original_error;
    if (error >= 0) point_standard_descriptors_at(error, error);
}

bool wait_for_redirected() noexcept {
    // A pipe's reading end cannot be waited on: it is looked at every millisecond.
    while (redirected_bytes_waiting() == 0) {
        if (::WaitForSingleObject(stop_reading, 1) == WAIT_OBJECT_0) return false;
    }
    return true;
}

std::size_t read_redirected(char* into, std::size_t size) noexcept {
    DWORD read = 0;
    if (!::ReadFile(redirected_pipe, into, static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30)), &read, nullptr)) {
        return 0;
    }
    return read;
}

std::size_t redirected_bytes_waiting() noexcept {
    DWORD waiting = 0;
    if (redirected_pipe == nullptr || !::PeekNamedPipe(redirected_pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
        return 0;
    }
    return waiting;
}

void stop_reading_redirected() noexcept {
    if (stop_reading != nullptr) ::SetEvent(stop_reading);
}

void release_redirected() noexcept {
    for (HANDLE* handle : {&redirected_pipe, &stop_reading}) {
        if (*handle != nullptr) ::CloseHandle(*handle);
        *handle = nullptr;
    }
}

ConsoleKind console_kind(Stream stream) noexcept {
    const HANDLE handle = handle_of(stream);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) {
        return ConsoleKind::none;
    }
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
        ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
        return ConsoleKind::escape_sequences;
    }
    return ConsoleKind::attributes;
}

std::optional<std::string> write_console_colored(Stream stream, std::string_view bytes, ConsoleColor color) {
    const HANDLE handle = handle_of(stream);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (color == ConsoleColor::plain || !::GetConsoleScreenBufferInfo(handle, &info)) return write_all(handle, bytes);
    WORD foreground = FOREGROUND_INTENSITY;
    switch (color) {
        case ConsoleColor::green: foreground |= FOREGROUND_GREEN; break;
        case ConsoleColor::red: foreground |= FOREGROUND_RED; break;
        case ConsoleColor::yellow: foreground |= FOREGROUND_RED | FOREGROUND_GREEN; break;
        case ConsoleColor::plain: break;
    }
    const WORD background =
        info.wAttributes & (BACKGROUND_BLUE | BACKGROUND_GREEN | BACKGROUND_RED | BACKGROUND_INTENSITY);
    ::SetConsoleTextAttribute(handle, static_cast<WORD>(foreground | background));
    std::optional<std::string> error = write_all(handle, bytes);
    ::SetConsoleTextAttribute(handle, info.wAttributes);
    return error;
}

std::variant<FileHandle, std::string> create_file(const std::string& utf8_path) {
    const HANDLE file = ::CreateFileW(wide_from_utf8(utf8_path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return describe_error(::GetLastError());
    return FileHandle{reinterpret_cast<std::intptr_t>(file)};
}

std::optional<std::string> write_file(FileHandle file, std::string_view bytes) {
    return write_all(handle_from(file.value), bytes);
}

void close_file(FileHandle file) noexcept { ::CloseHandle(handle_from(file.value)); }

std::optional<std::string> rename_file(const std::string& utf8_from, const std::string& utf8_to) {
    if (!::MoveFileExW(wide_from_utf8(utf8_from).c_str(), wide_from_utf8(utf8_to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return describe_error(::GetLastError());
    }
    return std::nullopt;
}

bool remove_file(const std::string& utf8_path) noexcept {
    try {
        return ::DeleteFileW(wide_from_utf8(utf8_path).c_str()) != 0;
    } catch (...) {
        return false;
    }
}

std::string absolute_path(const std::string& utf8_path) {
    if (utf8_path.empty()) return utf8_path;
    const std::wstring wide = wide_from_utf8(utf8_path);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return utf8_path;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return utf8_path;
    full.resize(written);
    return utf8_from_wide(full, false).value_or(utf8_path);
}

char path_separator() noexcept { return '\\'; }

std::vector<std::string> process_arguments() {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) return arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(utf8_from_wide(wide[i], false).value_or(std::string{}));
    ::LocalFree(wide);
    return arguments;
}

std::variant<FreshProcess, std::string> start_fresh_process(const char* variable, std::string_view value,
                                                            const std::string& utf8_folder) {
    // The new process inherits the writing end alone.
    SECURITY_ATTRIBUTES inheritable_ends{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading_end = nullptr;
    HANDLE writing_end = nullptr;
    if (!::CreatePipe(&reading_end, &writing_end, &inheritable_ends, 0)) return describe_error(::GetLastError());
    OwnedHandle reading(reading_end);
    // This process's copy closes once the new process has its own.
    const OwnedHandle writing(writing_end);
    if (!::SetHandleInformation(reading_end, HANDLE_FLAG_INHERIT, 0)) return describe_error(::GetLastError());

    const std::optional<std::wstring> program = this_program();
    if (!program) return describe_error(::GetLastError());
    const std::wstring setting = wide_from_utf8(variable) + L"=" +
                                 std::to_wstring(reinterpret_cast<std::intptr_t>(writing_end)) + L" " +
                                 wide_from_utf8(value);
    std::optional<std::wstring> environment = environment_with(setting);
    if (!environment) return describe_error(::GetLastError());

    std::vector<OwnedHandle> duplicates;
    std::array<HANDLE, 3> standard{};
    const DWORD names[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (std::size_t i = 0; i < standard.size(); ++i) {
        const std::optional<HANDLE> handle = inheritable(::GetStdHandle(names[i]), duplicates);
        if (!handle) return describe_error(::GetLastError());
        standard[i] = *handle;
    }
    // Each handle once, as the system asks, and none that stands for no handle.
    std::vector<HANDLE> inherited{writing_end};
    for (const HANDLE handle : standard) {
        if (!no_handle(handle) && std::ranges::find(inherited, handle) == inherited.end()) {
            inherited.push_back(handle);
        }
    }
    const InheritedHandles inherited_only(std::move(inherited));
    if (!inherited_only.ready()) return describe_error(::GetLastError());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = standard[0];
    startup.StartupInfo.hStdOutput = standard[1];
    startup.StartupInfo.hStdError = standard[2];
    startup.lpAttributeList = inherited_only.attributes();
    // The system may write into the command line it is given.
    std::wstring command_line = ::GetCommandLineW();
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program->c_str(), command_line.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, environment->data(),
                          wide_from_utf8(utf8_folder).c_str(), &startup.StartupInfo, &started)) {
        return describe_error(::GetLastError());
    }
    ::CloseHandle(started.hThread);
    return FreshProcess{.process = reinterpret_cast<std::intptr_t>(started.hProcess),
                        .channel = reinterpret_cast<std::intptr_t>(reading.release())};
}

void keep_to_this_process(FileHandle file) noexcept {
    (void)::SetHandleInformation(handle_from(file.value), HANDLE_FLAG_INHERIT, 0);
}

std::size_t read_fresh_process(const FreshProcess& fresh, char* into, std::size_t size) noexcept {
    DWORD read = 0;
    const auto most = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
    // A broken pipe, once no process holds the writing end, is the end as any other error is.
    if (!::ReadFile(handle_from(fresh.channel), into, most, &read, nullptr)) return 0;
    return read;
}

std::string finish_fresh_process(const FreshProcess& fresh) {
    ::CloseHandle(handle_from(fresh.channel));
    const OwnedHandle process(handle_from(fresh.process));
    DWORD code = 0;
    if (::WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED || !::GetExitCodeProcess(process.get(), &code)) {
        return describe_error(::GetLastError());
    }
    // An exception that ended the process leaves its status code as the exit code.
    if (code >= 0xC0000000) return "status " + hexadecimal_code(code);
    return "status " + std::to_string(code);
}

std::optional<std::string> environment_variable(const char* name) {
    const std::wstring wide_name = wide_from_utf8(name);
    const DWORD needed = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (needed == 0) {
        if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string{};
    }
    std::wstring value(needed, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
    value.resize(length);
    return utf8_from_wide(value, true);
}

void unset_environment_variable(const char* name) noexcept {
    const std::wstring wide_name = wide_from_utf8(name);
    // The C runtime keeps a copy of its own, which getenv reads.
    (void)_wputenv_s(wide_name.c_str(), L"");
    (void)::SetEnvironmentVariableW(wide_name.c_str(), nullptr);
}

std::optional<std::size_t> available_processors() noexcept {
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask)) return std::nullopt;
    std::size_t count = 0;
    for (; process_mask != 0; process_mask &= process_mask - 1) ++count;
    if (count == 0) return std::nullopt;
    return count;
}

void name_current_thread(std::string_view name) noexcept {
    // Only newer systems have SetThreadDescription, so it is looked up.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    const auto set_description =
        reinterpret_cast<SetDescription>(reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
    if (set_description == nullptr) return;
    try {
        set_description(::GetCurrentThread(), wide_from_utf8(name).c_str());
    } catch (...) {
        // A name is a convenience: a thread without one runs the same.
    }
}

std::vector<std::string> stack_backtrace() {
    void* frames[128];
    const USHORT count = ::RtlCaptureStackBackTrace(0, 128, frames, nullptr);
    const HANDLE process = ::GetCurrentProcess();
    // The symbol handler is neither thread-safe nor cheap to start.
    static std::mutex symbol_lock;
    const std::lock_guard lock(symbol_lock);
    static const bool symbols_ready = ::SymInitialize(process, nullptr, TRUE) != FALSE;

    alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + 256];
    auto* symbol = reinterpret_cast<SYMBOL_INFO*>(storage);
    std::vector<std::string> described;
    described.reserve(count);
    for (USHORT i = 0; i < count; ++i) {
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = 255;
        DWORD64 displacement = 0;
        const auto address = reinterpret_cast<DWORD64>(frames[i]);
        if (symbols_ready && ::SymFromAddr(process, address, &displacement, symbol)) {
            described.emplace_back(symbol->Name, symbol->NameLen);
        } else {
            char text[32];
            (void)std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(address));
            described.emplace_back(text);
        }
    }
    return described;
}

std::optional<std::string> current_exception_type() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) return std::nullopt;
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

// The C runtime offers no way to try a stream's lock.
void flush_c_streams() noexcept {
    (void)std::fflush(stdout);
    (void)std::fflush(stderr);
}

void flush_c_output() noexcept { (void)std::fflush(stdout); }

void exit_process(int status) noexcept {
    end_redirection();
    // Without this, what went through C stdio would be lost.
    flush_c_streams();
    ::ExitProcess(static_cast<UINT>(status));
}

void abandon_process(int status) noexcept {
    end_redirection();
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    // TerminateProcess returns only to a process that is ending already.
    park_thread();
}

bool raise_alarm(AlarmKind kind, const char* name, std::int64_t code) noexcept {
    if (alarm_raised.exchange(true)) return false;
    // An interrupt says nothing of the thread it lands on, which goes on and
    // may end: only the threads of the other alarms stay.
    kept_alarm = Alarm{kind, name, code, kind == AlarmKind::interrupt ? nullptr : current_mark};
    ::ReleaseSemaphore(alarm_semaphore, 1, nullptr);
    return true;
}

Alarm wait_for_alarm() noexcept {
    ::WaitForSingleObject(alarm_semaphore, INFINITE);
    return kept_alarm;
}

void clear_alarm() noexcept { alarm_raised = false; }

bool alarm_pending() noexcept { return alarm_raised; }

bool in_run_process() noexcept { return true; }

void install_alarm_handlers(int second_interrupt_status) noexcept {
    if (alarm_semaphore == nullptr) alarm_semaphore = ::CreateSemaphoreW(nullptr, 0, 1, nullptr);
    status_on_second_interrupt = second_interrupt_status;
    previous_filter = ::SetUnhandledExceptionFilter(on_unhandled_exception);
    stack_overflow_handler = ::AddVectoredExceptionHandler(1, on_stack_overflow);
    previous_abort_handler = std::signal(SIGABRT, on_abort_signal);
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

void uninstall_alarm_handlers() noexcept {
    ::SetConsoleCtrlHandler(on_console_event, FALSE);
    (void)std::signal(SIGABRT, previous_abort_handler);
    if (stack_overflow_handler != nullptr) ::RemoveVectoredExceptionHandler(stack_overflow_handler);
    stack_overflow_handler = nullptr;
    ::SetUnhandledExceptionFilter(previous_filter);
}

std::string describe_alarm(const Alarm& alarm) {
    if (alarm.kind == AlarmKind::interrupt) {
        return "console event " + std::to_string(alarm.code) + " (" + alarm.name + ")";
    }
    if (alarm.code < first_exception_code) return "signal " + std::to_string(alarm.code) + " (" + alarm.name + ")";
    return "exception " + hexadecimal_code(static_cast<std::uint64_t>(alarm.code)) + " (" + alarm.name + ")";
}

void mark_thread(const void* mark) noexcept {
    // Room for the exception filter to run when the thread's stack overflows.
    static thread_local const bool room_kept = [] {
        ULONG room = 64 * 1024;
        return ::SetThreadStackGuarantee(&room) != FALSE;
    }();
    (void)room_kept;
    current_mark = mark;
}

const void* thread_mark() noexcept { return current_mark; }

void park_thread() noexcept {
    while (true) ::Sleep(INFINITE);
}

void set_exits_raise_alarm(bool on) noexcept {
    exits_freely = on;
    exits_raise_alarm.store(on);
}

}  // namespace harness::platform

// The linker's --wrap sends the program's calls of exit here.
extern "C" {
[[noreturn]] void __real_exit(int status);  // NOLINT(bugprone-reserved-identifier)

[[noreturn]] void __wrap_exit(int status) {  // NOLINT(bugprone-reserved-identifier)
    harness::platform::stop_on_exit("exit", status);
    __real_exit(status);
}
}
