/*
 * Appends JSON fragments to a caller's string: escaped text, without surrounding quotes, and
 * durations as plain decimal seconds.
 */
#include "json_text.hpp"

#include <charconv>

#include "utf8.hpp"

namespace harness {

void append_json_escaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t position = 0;
    std::size_t copied = 0;
    // Flushes the unescaped run from `copied` up to `position`, then the replacement. For a"b it
    // appends a and \" at position 1 and moves both to 2; b follows after the loop.
    const auto escape = [&](std::string_view replacement, std::size_t length) {
        out.append(text.substr(copied, position - copied));
        out += replacement;
        position += length;
        copied = position;
    };
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        switch (byte) {
            case '"': escape("\\\"", 1); continue;
            case '\\': escape("\\\\", 1); continue;
            case '\b': escape("\\b", 1); continue;
            case '\t': escape("\\t", 1); continue;
            case '\n': escape("\\n", 1); continue;
            case '\f': escape("\\f", 1); continue;
            case '\r': escape("\\r", 1); continue;
            default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            const char code[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
            escape(std::string_view(code, sizeof code), 1);
            continue;
        }
        const Utf8Unit unit = next_utf8_unit(text.substr(position));
        if (!unit.valid) {
            // Invalid UTF-8 turns into U+FFFD, so the output stays valid; the unit's length must
            // not be 0, or the loop would never advance.
            escape("\xEF\xBF\xBD", unit.length);
            continue;
        }
        position += unit.length;
    }
    out.append(text.substr(copied));
}

void append_seconds_number(std::string& out, std::chrono::nanoseconds time) {
    const double seconds = std::chrono::duration<double>(time).count();
    char digits[400];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // never an exponent: 1500 ms gives 1.5. The buffer fits any duration, so the error code is not
    // consulted.
    const auto end = std::to_chars(std::begin(digits), std::end(digits), seconds, std::chars_format::fixed).ptr;
    out.append(digits, end);
}

}  // namespace harness
