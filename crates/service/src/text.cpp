#include "service/text.hpp"

#include <array>

namespace service {

namespace {

// The UTF-8 encodings of the White_Space characters. Each begins with an ASCII
// byte or a lead byte, which no other sequence can end in, so matching them as
// bytes at either end of a text finds exactly the decoded white space.
constexpr std::array<std::string_view, 25> white_space_encodings{
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

std::size_t leading_white_space(std::string_view text) noexcept {
    for (const std::string_view encoding : white_space_encodings) {
        if (text.starts_with(encoding)) return encoding.size();
    }
    return 0;
}

std::size_t trailing_white_space(std::string_view text) noexcept {
    for (const std::string_view encoding : white_space_encodings) {
        if (text.ends_with(encoding)) return encoding.size();
    }
    return 0;
}

}  // namespace

std::string ascii_lowercase(std::string_view text) {
    std::string lowered(text);
    for (char& byte : lowered) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte | 0x20);
    }
    return lowered;
}

std::string_view trim_white_space(std::string_view text) noexcept {
    while (const std::size_t size = leading_white_space(text)) text.remove_prefix(size);
    while (const std::size_t size = trailing_white_space(text)) text.remove_suffix(size);
    return text;
}

}  // namespace service
