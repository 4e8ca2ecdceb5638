#include "text/xml_text.hpp"

#include <algorithm>
#include <array>

#include "text/text_transform.hpp"
#include "text/utf8.hpp"

namespace harness {

namespace {

constexpr std::string_view open_section = "<![CDATA[";
constexpr std::string_view close_section = "]]>";

// Whether a unit may stand in an XML 1.0 document, given its first four
// bytes (see utf8.hpp).
constexpr bool allowed_in_xml(const Utf8Unit& unit, Utf8Quad bytes) {
    const auto first = static_cast<unsigned char>(bytes);
    if (first < 0x20) return first == '\t' || first == '\n' || first == '\r';
    // All but U+FFFE and U+FFFF, tested without branches: the text passes ask
    // this of every byte above ASCII.
    const bool last_two = (unit.length == 3) & ((bytes & 0xFEFFFF) == 0xBEBFEF);
    return unit.valid & !last_two;
}

constexpr bool is_line_end(unsigned char byte) { return byte == '\n' || byte == '\r'; }

// What an ASCII byte becomes inside a section. Some pieces are cut short by
// their neighbours: a line end closes the section before it and opens one
// after it, but not next to another line end, so that no empty section stands
// between two; and a section ends between the two parts of "]]>" and of "<?",
// which the piece of ">" and of "?" start with only after "]]" and "<".
struct SectionAscii {
    enum class Context : unsigned char { none, line_end, after_brackets, after_less_than };

    // The longest front a piece loses.
    static constexpr std::size_t most_cut = close_section.size() + open_section.size();

    // A piece, with room for a whole copied piece from wherever it is cut.
    std::array<char, StagedOutput::piece_size + most_cut> bytes;
    unsigned char length;
    Context context;
    // What the front and back of the piece lose, as the context decides.
    unsigned char front;
    unsigned char back;
};

constexpr std::array<SectionAscii, 0x80> section_ascii = [] {
    using enum SectionAscii::Context;
    std::array<SectionAscii, 0x80> table{};
    const auto set = [&table](char byte, std::string_view text, SectionAscii::Context context, std::size_t front,
                              std::size_t back) {
        SectionAscii& entry = table[static_cast<unsigned char>(byte)];
        entry = {{},
                 static_cast<unsigned char>(text.size()),
                 context,
                 static_cast<unsigned char>(front),
                 static_cast<unsigned char>(back)};
        std::ranges::copy(text, entry.bytes.begin());
    };
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        const auto c = static_cast<char>(byte);
        set(c, byte < 0x20 ? replacement_character : std::string_view(&c, 1), none, 0, 0);
    }
    set('\t', "\t", none, 0, 0);
    // Raw in a section, a reader would take a carriage return for a line feed.
    set('\n', "]]>&#xA;<![CDATA[", line_end, close_section.size(), open_section.size());
    set('\r', "]]>&#xD;<![CDATA[", line_end, close_section.size(), open_section.size());
    constexpr std::size_t split = close_section.size() + open_section.size();
    set('>', "]]><![CDATA[>", after_brackets, split, 0);
    set('?', "]]><![CDATA[?", after_less_than, split, 0);
    return table;
}();

struct SectionText {
    // Control characters, and the bytes that end "]]>" and "<?".
    static constexpr SpecialAscii special_ascii{0x20, ">?"};

    static UnitOutput ascii_output(const char* at) {
        const auto byte = [at](std::ptrdiff_t i) { return static_cast<unsigned char>(at[i]); };
        const unsigned char two_before = byte(-2);
        const unsigned char before = byte(-1);
        const unsigned char after = byte(1);
        const bool line_end_before = is_line_end(before);
        const bool line_end_after = is_line_end(after);
        using enum SectionAscii::Context;
        const SectionAscii& ascii = section_ascii[byte(0)];
        const bool cut_front = ((ascii.context == line_end) & line_end_before) |
                               ((ascii.context == after_brackets) & !((before == ']') & (two_before == ']'))) |
                               ((ascii.context == after_less_than) & (before != '<'));
        const bool cut_back = (ascii.context == line_end) & line_end_after;
        const std::size_t front = select(cut_front, 0, ascii.front);
        const std::size_t back = select(cut_back, 0, ascii.back);
        return {ascii.bytes.data() + front, ascii.length - front - back, 0, 1};
    }

    static constexpr bool allowed(const Utf8Unit& unit, Utf8Quad bytes) { return allowed_in_xml(unit, bytes); }
};

// What each ASCII byte becomes in an element's character data.
constexpr AsciiPieces element_ascii = [] {
    AsciiPieces table{};
    const auto set = [&table](char byte, std::string_view text) { set_ascii_piece(table, byte, text); };
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        const auto c = static_cast<char>(byte);
        set(c, byte < 0x20 ? replacement_character : std::string_view(&c, 1));
    }
    set('\t', "\t");
    set('\n', "\n");
    set('\r', "&#xD;");
    set('&', "&amp;");
    set('<', "&lt;");
    set('>', "&gt;");
    return table;
}();

struct ElementText {
    static constexpr SpecialAscii special_ascii{0x20, "&<>"};

    static UnitOutput ascii_output(const char* at) { return ascii_piece_output(element_ascii, at); }

    static constexpr bool allowed(const Utf8Unit& unit, Utf8Quad bytes) { return allowed_in_xml(unit, bytes); }
};

}  // namespace

template <typename Scan>
void append_xml_text_with(std::string& out, std::string_view text) {
    append_transformed<ElementText, Scan>(out, text);
}
template void append_xml_text_with<WordScan>(std::string&, std::string_view);
template void append_xml_text_with<VectorScan>(std::string&, std::string_view);

void append_xml_text(std::string& out, std::string_view text) { append_xml_text_with<NativeScan>(out, text); }

void write_xml_text(std::string_view text, const TextSink& sink) { write_transformed<ElementText>(text, sink); }

void append_xml_attribute(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const Utf8Unit unit = next_utf8_unit(text);
        if (!allowed_in_xml(unit, first_four_bytes(text))) {
            out += replacement_character;
        } else {
            switch (text.front()) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                case '\t': out += "&#9;"; break;
                case '\n': out += "&#10;"; break;
                case '\r': out += "&#13;"; break;
                default: out.append(text.substr(0, unit.length));
            }
        }
        text.remove_prefix(unit.length);
    }
}

template <typename Scan>
void append_wrapped_output_with(std::string& out, std::string_view text) {
    out += open_section;
    append_transformed<SectionText, Scan>(out, text);
    out += close_section;
}
template void append_wrapped_output_with<WordScan>(std::string&, std::string_view);
template void append_wrapped_output_with<VectorScan>(std::string&, std::string_view);

void append_wrapped_output(std::string& out, std::string_view text) {
    append_wrapped_output_with<NativeScan>(out, text);
}

void write_wrapped_output(std::string_view text, const TextSink& sink) {
    sink(open_section);
    write_transformed<SectionText>(text, sink);
    sink(close_section);
}

}  // namespace harness
