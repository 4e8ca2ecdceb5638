/*
 * Appends values to a caller's string in a quoted, escaped form much like that of a literal, and
 * cuts a type's name out of a function signature. Narrow text is walked unit by unit, and valid
 * UTF-8 is copied as it stands. UTF-16 and UTF-32 text is first turned into code points, which
 * then part at 0x80: the ASCII ones share the escapes of narrow text, the others are encoded as
 * UTF-8. What stands for no character appears as its number in hex.
 */
#include "harness/render.hpp"

#include "text/utf8.hpp"

namespace harness {

namespace {

constexpr char hex[] = "0123456789abcdef";

void append_hex_byte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
}

// A byte below 0x80, or one that starts no valid UTF-8 sequence, as it
// stands between `quote`s.
void append_escaped_byte(std::string& out, unsigned char byte, char quote) {
    switch (byte) {
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    // Only the quote in use needs a backslash: between double quotes a single quote stays bare,
    // and the reverse.
    if (byte == static_cast<unsigned char>(quote)) {
        out += '\\';
        out += quote;
    } else if (byte >= 0x20 && byte < 0x7F) {
        out += static_cast<char>(byte);
    } else {
        // Other control characters, 0x7F and stray bytes from 0x80 up end here: 0x1B becomes \x1b.
        append_hex_byte(out, byte);
    }
}

[[nodiscard]] constexpr bool is_high_surrogate(char32_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
[[nodiscard]] constexpr bool is_low_surrogate(char32_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A code point above ASCII in UTF-8; a code unit that stands for no
// character, as \u{hex}.
void append_wide_code_point(std::string& out, char32_t c) {
    if (is_high_surrogate(c) || is_low_surrogate(c) || c > 0x10FFFF) {
        // Two hex digits for each byte hold the largest value, so to_chars cannot run out of room.
        char digits[2 * sizeof c];
        auto* const end = std::to_chars(std::begin(digits), std::end(digits), std::uint32_t{c}, 16).ptr;
        out += "\\u{";
        out.append(digits, end);
        out += '}';
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void append_text_code_point(std::string& out, char32_t c) {
    if (c < 0x80) {
        append_escaped_byte(out, static_cast<unsigned char>(c), '"');
    } else {
        append_wide_code_point(out, c);
    }
}

// Surrogate pairs make one code point; any other surrogate stands alone.
template <class Unit>
void render_quoted_utf16(std::string& out, std::basic_string_view<Unit> text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast to char16_t comes first so that a signed 16-bit Unit is not sign-extended into
        // a huge number.
        char32_t c = static_cast<char16_t>(text[i]);
        if (is_high_surrogate(c) && i + 1 < text.size()) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (is_low_surrogate(low)) {
                // Each half gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200, which is
                // U+1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        append_text_code_point(out, c);
    }
    out += '"';
}

template <class Unit>
void render_quoted_utf32(std::string& out, std::basic_string_view<Unit> text) {
    out += '"';
    // Nothing is paired here: a surrogate in UTF-32 is shown by its number, and so is a negative
    // wchar_t, which the cast turns into a value above 0x10FFFF.
    for (const Unit unit : text) append_text_code_point(out, static_cast<char32_t>(unit));
    out += '"';
}

}  // namespace

void render_quoted_text(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        std::size_t consumed = 1;
        // ASCII is kept out of the plain copy because quotes, backslashes and control characters
        // need their escapes. An invalid unit gives up just its first byte, so the loop moves on
        // and the bytes after it get their own chance to start a sequence.
        if (const Utf8Unit unit = next_utf8_unit(text); byte >= 0x80 && unit.valid) {
            out.append(text.substr(0, unit.length));
            consumed = unit.length;
        } else {
            append_escaped_byte(out, byte, '"');
        }
        text.remove_prefix(consumed);
    }
    out += '"';
}

void render_quoted_text(std::string& out, std::u8string_view text) {
    // char may alias the bytes of any object.
    const auto* const bytes = reinterpret_cast<const char*>(text.data());  // NOLINT(*-reinterpret-cast)
    render_quoted_text(out, std::string_view(bytes, text.size()));
}

void render_quoted_text(std::string& out, std::u16string_view text) { render_quoted_utf16(out, text); }

void render_quoted_text(std::string& out, std::u32string_view text) { render_quoted_utf32(out, text); }

void render_quoted_text(std::string& out, std::wstring_view text) {
    // The width of wchar_t depends on the platform: 16 bits on Windows, 32 on Linux.
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        render_quoted_utf16(out, text);
    } else {
        render_quoted_utf32(out, text);
    }
}

void render_quoted_character(std::string& out, char c) {
    out += '\'';
    append_escaped_byte(out, static_cast<unsigned char>(c), '\'');
    out += '\'';
}

void render_quoted_code_point(std::string& out, char32_t c) {
    if (c < 0x80) {
        render_quoted_character(out, static_cast<char>(c));
        return;
    }
    out += '\'';
    append_wide_code_point(out, c);
    out += '\'';
}

// Digits are not padded: 255 becomes 0xff.
void render_address(std::string& out, std::uintptr_t address) {
    if (address == 0) {
        out += "nullptr";
        return;
    }
    char digits[2 * sizeof address];
    auto* const end = std::to_chars(std::begin(digits), std::end(digits), address, 16).ptr;
    out += "0x";
    out.append(digits, end);
}

std::string_view type_name_in(std::string_view signature) noexcept {
    // GCC writes "[with T = NAME]", clang "[T = NAME]"; either ends the
    // signature.
    constexpr std::string_view marker = "T = ";
    const std::size_t start = signature.find(marker);
    if (start == std::string_view::npos || !signature.ends_with(']')) return "?";
    const std::size_t name_start = start + marker.size();
    // The last character is the closing bracket, hence the 1: in "[T = int]" the name starts at 5
    // and has 9 - 1 - 5 = 3 characters. The view points into the signature and lives no longer
    // than it.
    return signature.substr(name_start, signature.size() - 1 - name_start);
}

}  // namespace harness
