// JUnit text: the wrapped system-out content and attribute values, read back
// as an XML parser would, give the input with what XML 1.0 cannot hold replaced.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz_check.hpp"
#include "text/clean_scan.hpp"
#include "text/utf8.hpp"
#include "text/xml_text.hpp"

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The input's valid text with each character that XML 1.0 forbids replaced.
std::string xml_characters(std::string_view input) {
    std::string valid;
    harness::append_valid_utf8(valid, input);
    std::string result;
    for (std::string_view rest = valid; !rest.empty();) {
        const auto lead = static_cast<unsigned char>(rest.front());
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view character = rest.substr(0, length);
        const bool forbidden = (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') ||
                               character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF";
        result += forbidden ? replacement : character;
        rest.remove_prefix(length);
    }
    return result;
}

// The character data of content made only of CDATA sections and the line-end
// references "&#xA;" and "&#xD;"; absent for anything else, for a section with
// "<?" or a raw carriage return (which XML readers turn into a line feed), or
// for an empty section between two line ends, which the wrapping keeps out.
std::optional<std::string> wrapped_character_data(std::string_view wrapped) {
    static constexpr std::pair<std::string_view, char> line_ends[] = {{"&#xA;", '\n'}, {"&#xD;", '\r'}};
    constexpr std::string_view open = "<![CDATA[";
    std::string data;
    bool after_line_end = false;
    while (!wrapped.empty()) {
        bool was_line_end = false;
        for (const auto& [reference, character] : line_ends) {
            if (!wrapped.starts_with(reference)) continue;
            data += character;
            wrapped.remove_prefix(reference.size());
            was_line_end = true;
            break;
        }
        if (was_line_end) {
            after_line_end = true;
            continue;
        }
        if (!wrapped.starts_with(open)) return std::nullopt;
        wrapped.remove_prefix(open.size());
        // The first "]]>" ends the section, so none can be inside one.
        const std::size_t close = wrapped.find("]]>");
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view section = wrapped.substr(0, close);
        if (section.find("<?") != std::string_view::npos || section.find('\r') != std::string_view::npos) {
            return std::nullopt;
        }
        wrapped.remove_prefix(close + 3);
        if (section.empty() && after_line_end && (wrapped.starts_with("&#xA;") || wrapped.starts_with("&#xD;"))) {
            return std::nullopt;
        }
        data += section;
        after_line_end = false;
    }
    return data;
}

// The value of an attribute in double quotes; absent when it holds a raw '<',
// '&' or '"', or a raw tab or line end, which attribute normalization would
// turn into a space.
std::optional<std::string> attribute_value(std::string_view escaped) {
    static constexpr std::pair<std::string_view, char> references[] = {
        {"&amp;", '&'},   {"&lt;", '<'},  {"&gt;", '>'},   {"&quot;", '"'},
        {"&apos;", '\''}, {"&#9;", '\t'}, {"&#10;", '\n'}, {"&#13;", '\r'},
    };
    std::string value;
    while (!escaped.empty()) {
        const char c = escaped.front();
        if (c == '<' || c == '"' || c == '\t' || c == '\n' || c == '\r') return std::nullopt;
        if (c != '&') {
            value += c;
            escaped.remove_prefix(1);
            continue;
        }
        bool known = false;
        for (const auto& [reference, character] : references) {
            if (!escaped.starts_with(reference)) continue;
            value += character;
            escaped.remove_prefix(reference.size());
            known = true;
            break;
        }
        if (!known) return std::nullopt;
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string expected = xml_characters(input);

    std::string wrapped;
    harness::append_wrapped_output(wrapped, input);
    FUZZ_CHECK(wrapped_character_data(wrapped) == expected);
    // Both scans for clean text, whichever this processor uses, write the same.
    std::string other_scan;
    harness::append_wrapped_output_with<harness::WordScan>(other_scan, input);
    FUZZ_CHECK(other_scan == wrapped);
    harness::append_wrapped_output_with<harness::VectorScan>(other_scan.erase(), input);
    FUZZ_CHECK(other_scan == wrapped);

    std::string attribute;
    harness::append_xml_attribute(attribute, input);
    FUZZ_CHECK(attribute_value(attribute) == expected);
    return 0;
}
