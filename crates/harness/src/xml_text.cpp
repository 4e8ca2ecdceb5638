#include "xml_text.hpp"

#include "utf8.hpp"

namespace harness {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";
constexpr std::string_view open_section = "<![CDATA[";
constexpr std::string_view close_section = "]]>";

// Whether the unit at the start of `text` may stand in an XML 1.0 document.
bool allowed_in_xml(std::string_view text, const Utf8Unit& unit) {
    if (!unit.valid) return false;
    const auto byte = static_cast<unsigned char>(text.front());
    if (byte < 0x20) return byte == '\t' || byte == '\n' || byte == '\r';
    // U+FFFE and U+FFFF.
    return !(unit.length == 3 && text.starts_with("\xEF\xBF") && (text[2] == '\xBE' || text[2] == '\xBF'));
}

// Emits the sections of a system-out element; a section opened between two
// line ends or splits and closed again at once is left out.
class SectionWriter {
public:
    explicit SectionWriter(std::string& out) : out_(out) { out_ += open_section; }

    void text(std::string_view bytes) {
        out_ += bytes;
        just_opened_ = false;
    }

    // Ends the section and, after `between`, starts the next.
    void split(std::string_view between) {
        if (just_opened_) {
            out_.resize(out_.size() - open_section.size());
        } else {
            out_ += close_section;
        }
        out_ += between;
        out_ += open_section;
        just_opened_ = true;
    }

    void finish() { out_ += close_section; }

private:
    std::string& out_;
    bool just_opened_ = false;
};

}  // namespace

void append_xml_attribute(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const Utf8Unit unit = next_utf8_unit(text);
        if (!allowed_in_xml(text, unit)) {
            out += replacement;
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

void append_wrapped_output(std::string& out, std::string_view text) {
    SectionWriter sections(out);
    // Plain bytes are copied in runs, not one by one.
    std::size_t run = 0;
    std::size_t position = 0;
    const auto end_run = [&] {
        if (position > run) sections.text(text.substr(run, position - run));
    };
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        const std::string_view rest = text.substr(position);
        if (byte >= 0x20 && byte < 0x7F && !rest.starts_with("]]>") && !rest.starts_with("<?")) {
            ++position;
            continue;
        }
        const Utf8Unit unit = next_utf8_unit(rest);
        if (byte >= 0x80 && allowed_in_xml(rest, unit)) {
            position += unit.length;
            continue;
        }
        end_run();
        std::size_t consumed = unit.length;
        if (!allowed_in_xml(rest, unit)) {
            sections.text(replacement);
        } else if (byte == '\n') {
            sections.split("&#xA;");
        } else if (byte == '\r') {
            // Raw in a section, a reader would take it for a line feed.
            sections.split("&#xD;");
        } else if (rest.starts_with("]]>")) {
            sections.text("]]");
            sections.split("");
            sections.text(">");
            consumed = 3;
        } else if (rest.starts_with("<?")) {
            sections.text("<");
            sections.split("");
            sections.text("?");
            consumed = 2;
        } else {
            // A tab or DEL: allowed, only not in the fast path.
            sections.text(rest.substr(0, unit.length));
        }
        position += consumed;
        run = position;
    }
    end_run();
    sections.finish();
}

}  // namespace harness
