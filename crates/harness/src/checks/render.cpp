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

// The escapes that texts and characters share; false for any other byte.
bool append_shared_escape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\\': out += "\\\\"; return true;
        case '\n': out += "\\n"; return true;
        case '\r': out += "\\r"; return true;
        case '\t': out += "\\t"; return true;
        default: return false;
    }
}

}  // namespace

void render_quoted_text(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        std::size_t consumed = 1;
        if (byte == '"') {
            out += "\\\"";
        } else if (!append_shared_escape(out, byte)) {
            const Utf8Unit unit = next_utf8_unit(text);
            if (byte >= 0x20 && byte < 0x7F) {
                out += static_cast<char>(byte);
            } else if (byte >= 0x80 && unit.valid) {
                out.append(text.substr(0, unit.length));
                consumed = unit.length;
            } else {
                append_hex_byte(out, byte);
            }
        }
        text.remove_prefix(consumed);
    }
    out += '"';
}

void render_quoted_character(std::string& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    out += '\'';
    if (byte == '\'') {
        out += "\\'";
    } else if (!append_shared_escape(out, byte)) {
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            append_hex_byte(out, byte);
        }
    }
    out += '\'';
}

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
    return signature.substr(name_start, signature.size() - 1 - name_start);
}

}  // namespace harness
