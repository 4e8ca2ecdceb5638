#include "utf8.hpp"

namespace harness {

Utf8Unit next_utf8_unit(std::string_view text) noexcept {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, true};
    std::size_t length = 0;
    // The second byte's range rules out overlong forms, surrogates and values
    // past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool continues = i < text.size() && byte(i) >= (i == 1 ? low : 0x80) && byte(i) <= (i == 1 ? high : 0xBF);
        if (!continues) return {i, false};
    }
    return {length, true};
}

bool is_valid_utf8(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const Utf8Unit unit = next_utf8_unit(bytes);
        if (!unit.valid) return false;
        bytes.remove_prefix(unit.length);
    }
    return true;
}

void append_valid_utf8(std::string& out, std::string_view bytes) {
    std::size_t start = 0;
    std::size_t position = 0;
    while (position < bytes.size()) {
        const Utf8Unit unit = next_utf8_unit(bytes.substr(position));
        if (!unit.valid) {
            out.append(bytes.substr(start, position - start));
            out += "\xEF\xBF\xBD";
            start = position + unit.length;
        }
        position += unit.length;
    }
    out.append(bytes.substr(start));
}

}  // namespace harness
