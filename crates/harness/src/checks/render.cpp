#include "harness/render.hpp"

#include "text/utf8.hpp"

namespace harness {

void render_quoted_text(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        std::size_t consumed = 1;
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                const Utf8Unit unit = next_utf8_unit(text);
                if (byte >= 0x20 && byte < 0x7F) {
                    out += static_cast<char>(byte);
                } else if (byte >= 0x80 && unit.valid) {
                    out.append(text.substr(0, unit.length));
                    consumed = unit.length;
                } else {
                    out += "\\x";
                    out += hex[byte >> 4];
                    out += hex[byte & 0xF];
                }
            }
        }
        text.remove_prefix(consumed);
    }
    out += '"';
}

}  // namespace harness
