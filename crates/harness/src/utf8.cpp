/*
 * Checks and repairs UTF-8 unit by unit, copying valid stretches as whole runs with U+FFFD between
 * them.
 */
#include "utf8.hpp"

namespace harness {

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
            // The bytes from start to position are valid and not yet copied; the run is empty when
            // two bad units adjoin.
            out.append(bytes.substr(start, position - start));
            out += replacement_character;
            start = position + unit.length;
        }
        position += unit.length;
    }
    out.append(bytes.substr(start));
}

}  // namespace harness
