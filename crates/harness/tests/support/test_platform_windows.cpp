/*
 * Carries out the helpers of test_platform.hpp with Win32 calls, keeping each HANDLE as a
 * std::intptr_t between them. Names and values come in as UTF-8 and are widened for the system,
 * and a thread's name makes the opposite trip. Interrupting is not offered here, so those parts do
 * nothing and the two flags are false.
 */
#include <windows.h>
// io.h needs the types of windows.h first.
#include <io.h>

#include <chrono>

#include "support/test_platform.hpp"

namespace {

std::wstring wide(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    // The first call only measures. With the size given, no terminator is counted: the two bytes
    // of "\xC3\xA9" make a length of 1. Empty text gives 0 and so an empty result.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
    return text;
}

}  // namespace

const char path_separator = '\\';

const char* const null_device = "NUL";

void set_variable(const std::string& name, const std::string& utf8_value) {
    ::SetEnvironmentVariableW(wide(name).c_str(), wide(utf8_value).c_str());
}

void set_invalid_text_variable(const std::string& name) {
    const wchar_t unpaired[] = {L'o', L'k', static_cast<wchar_t>(0xD800), L'\0'};
    ::SetEnvironmentVariableW(wide(name).c_str(), unpaired);
}

// Only the handle that GetStdHandle returns changes; the C runtime's descriptor 1 keeps its
// target.
StandardOutputRedirect::StandardOutputRedirect(std::FILE* target)
    : saved_(reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_OUTPUT_HANDLE))) {
    (void)std::fflush(stdout);
    // The C runtime and the saved handle keep handles as integers.
    ::SetStdHandle(STD_OUTPUT_HANDLE,
                   reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(target))));  // NOLINT(performance-no-int-to-ptr)
}

StandardOutputRedirect::~StandardOutputRedirect() {
    ::SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(saved_));  // NOLINT(performance-no-int-to-ptr)
}

std::string current_thread_name() {
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    // Looked up at run time, so that the program still starts where kernel32 lacks the function;
    // the name is then empty.
    const auto get_description = reinterpret_cast<GetDescription>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    PWSTR description = nullptr;
    if (get_description == nullptr || FAILED(get_description(::GetCurrentThread(), &description))) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, description, -1, nullptr, 0, nullptr, nullptr);
    // The -1 above counts the terminator too: "main" measures 5 and gets a string of 4, whose own
    // closing null takes the fifth character.
    std::string name(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, description, -1, name.data(), length, nullptr, nullptr);
    ::LocalFree(description);
    return name;
}

// A console's Ctrl-C reaches every process on it, the test runner's too.
const bool can_interrupt_this_process = false;

void interrupt_this_process() {}

void write_to_standard_output_descriptor(std::string_view bytes) {
    (void)_write(1, bytes.data(), static_cast<unsigned int>(bytes.size()));
}

// The handles are kept as integers.
// NOLINTBEGIN(performance-no-int-to-ptr)
TestPipe open_pipe() {
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    // A failure gives 0 for both ends, where Linux gives -1.
    if (!::CreatePipe(&reading, &writing, nullptr, 0)) return {0, 0};
    return {reinterpret_cast<std::intptr_t>(reading), reinterpret_cast<std::intptr_t>(writing)};
}

void close_pipe_end(std::intptr_t end) { ::CloseHandle(reinterpret_cast<HANDLE>(end)); }

void stop_writes_waiting(std::intptr_t writing) {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    ::SetNamedPipeHandleState(reinterpret_cast<HANDLE>(writing), &mode, nullptr, nullptr);
}

std::string read_slowly_to_end(std::intptr_t reading) {
    std::string received;
    char piece[4096];
    DWORD count = 0;
    // ReadFile fails once the last writing handle is closed, which ends the loop.
    while (::ReadFile(reinterpret_cast<HANDLE>(reading), piece, sizeof piece, &count, nullptr) && count > 0) {
        received.append(piece, count);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    ::CloseHandle(reinterpret_cast<HANDLE>(reading));
    return received;
}
// NOLINTEND(performance-no-int-to-ptr)

const bool calls_can_be_interrupted = false;

// The sender is never started, so there is nothing to join.
InterruptingSignals::InterruptingSignals() = default;

InterruptingSignals::~InterruptingSignals() = default;

std::size_t InterruptingSignals::delivered() noexcept { return 0; }
