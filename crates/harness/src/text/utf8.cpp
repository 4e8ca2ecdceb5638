#include "text/utf8.hpp"

#include "text/text_transform.hpp"

namespace harness {

namespace {

// Keeps ASCII and well-formed UTF-8 as they are.
struct ValidUtf8 {
    static ByteWord ascii_special_bytes(ByteWord) { return 0; }
    static UnitOutput ascii_output(const char* at) { return {at, 1, 0, 1}; }
    static constexpr bool allowed(const Utf8Unit&, Utf8Quad) { return true; }
};

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const Utf8Unit unit = next_utf8_unit(bytes);
        if (!unit.valid) return false;
        bytes.remove_prefix(unit.length);
    }
    return true;
}

void append_valid_utf8(std::string& out, std::string_view bytes) { append_transformed<ValidUtf8>(out, bytes); }

void write_valid_utf8(std::string_view bytes, const TextSink& sink) { write_transformed<ValidUtf8>(bytes, sink); }

}  // namespace harness
