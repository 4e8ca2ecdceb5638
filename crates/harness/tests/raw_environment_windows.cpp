/*
 * Converts UTF-8 names and values to UTF-16 and sets them in this process's environment.
 */
#include <windows.h>

#include "raw_environment.hpp"

namespace {

std::wstring wide(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    // This call only measures. The size is passed explicitly, so no terminator is counted, and
    // empty input gives length 0.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
    return text;
}

}  // namespace

void set_variable(const std::string& name, const std::string& utf8_value) {
    ::SetEnvironmentVariableW(wide(name).c_str(), wide(utf8_value).c_str());
}

void set_invalid_text_variable(const std::string& name) {
    // A high surrogate must be followed by a low one; here the terminator follows.
    const wchar_t unpaired[] = {L'o', L'k', static_cast<wchar_t>(0xD800), L'\0'};
    ::SetEnvironmentVariableW(wide(name).c_str(), unpaired);
}
