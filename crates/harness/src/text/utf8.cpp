/*
 * Checks UTF-8 one unit at a time, and repairs it by handing the ValidUtf8 policy to the shared
 * transform, which for appending also takes the scan as a parameter.
 */
#include "text/utf8.hpp"

#include "text/text_transform.hpp"

namespace harness {

namespace {

// Keeps ASCII and well-formed UTF-8 as they are.
struct ValidUtf8 {
    // No byte lies below 0 and the list is empty, so no ASCII byte is special.
    static constexpr SpecialAscii special_ascii{0, ""};
    static UnitOutput ascii_output(const char* at) { return {at, 1, 0, 1}; }
    static constexpr bool allowed(const Utf8Unit&, Utf8Quad) { return true; }
};

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const Utf8Unit unit = next_utf8_unit(bytes);
        if (!unit.valid) return false;
        // A unit is at least one byte long even when ill-formed, so the loop ends.
        bytes.remove_prefix(unit.length);
    }
    return true;
}

template <typename Scan>
void append_valid_utf8_with(std::string& out, std::string_view bytes) {
    append_transformed<ValidUtf8, Scan>(out, bytes);
}
// The header only declares the template, so other source files link against these instantiations.
template void append_valid_utf8_with<WordScan>(std::string&, std::string_view);
template void append_valid_utf8_with<VectorScan>(std::string&, std::string_view);

void append_valid_utf8(std::string& out, std::string_view bytes) { append_valid_utf8_with<NativeScan>(out, bytes); }

void write_valid_utf8(std::string_view bytes, const TextSink& sink) { write_transformed<ValidUtf8>(bytes, sink); }

}  // namespace harness
