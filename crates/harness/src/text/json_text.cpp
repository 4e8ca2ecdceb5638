/*
 * Builds at compile time a table of what each ASCII byte becomes in a JSON string, and passes it
 * to the shared transform, which scans, checks UTF-8 and stages the output. The string and sink
 * variants differ only in where that output goes.
 */
#include "text/json_text.hpp"

#include <charconv>

#include "text/text_transform.hpp"
#include "text/utf8.hpp"

namespace harness {

namespace {

// What each ASCII byte becomes in a JSON string.
constexpr AsciiPieces json_ascii = [] {
    constexpr char hex[] = "0123456789abcdef";
    AsciiPieces table{};
    const auto set = [&table](char byte, std::string_view text) { set_ascii_piece(table, byte, text); };
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        const auto c = static_cast<char>(byte);
        if (byte < 0x20 || byte == 0x7F) {
            const char code[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
            set(c, std::string_view(code, sizeof code));
        } else {
            set(c, std::string_view(&c, 1));
        }
    }
    set('"', "\\\"");
    set('\\', "\\\\");
    set('\b', "\\b");
    set('\t', "\\t");
    set('\n', "\\n");
    set('\f', "\\f");
    set('\r', "\\r");
    return table;
}();

// A byte whose table entry differs from itself must be named here, or it is copied unescaped.
struct JsonString {
    // Of ASCII, all that is printable but the quote and the backslash stands
    // for itself.
    static constexpr SpecialAscii special_ascii{0x20, "\"\\\x7F"};

    static UnitOutput ascii_output(const char* at) { return ascii_piece_output(json_ascii, at); }

    // Ill-formed units are still replaced, since the caller also requires the unit to be valid.
    static constexpr bool allowed(const Utf8Unit&, Utf8Quad) { return true; }
};

}  // namespace

template <typename Scan>
void append_json_escaped_with(std::string& out, std::string_view text) {
    append_transformed<JsonString, Scan>(out, text);
}
// The template's body is visible only here, so other files link against these two instantiations.
template void append_json_escaped_with<WordScan>(std::string&, std::string_view);
template void append_json_escaped_with<VectorScan>(std::string&, std::string_view);

void append_json_escaped(std::string& out, std::string_view text) { append_json_escaped_with<NativeScan>(out, text); }

void write_json_escaped(std::string_view text, const TextSink& sink) { write_transformed<JsonString>(text, sink); }

void append_seconds_number(std::string& out, std::chrono::nanoseconds time) {
    const double seconds = std::chrono::duration<double>(time).count();
    char digits[400];
    // Fixed format without a precision gives the shortest digits: 1500000000 ns gives 1.5.
    auto* const end = std::to_chars(std::begin(digits), std::end(digits), seconds, std::chars_format::fixed).ptr;
    out.append(digits, end);
}

}  // namespace harness
