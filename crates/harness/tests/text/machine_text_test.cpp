#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/clean_scan.hpp"
#include "text/json_text.hpp"
#include "text/utf8.hpp"
#include "text/xml_text.hpp"

namespace {

using namespace std::chrono_literals;

struct TextCase {
    std::string_view input;
    std::string_view expected;
};

std::string json_escaped(std::string_view text) {
    std::string out;
    harness::append_json_escaped(out, text);
    return out;
}

TEST(JsonText, EscapesQuotesBackslashesAndControlCharacters) {
    const TextCase cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\dir", "C:\\\\dir"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {std::string_view("\x00\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
        {"\x1b[0m", "\\u001b[0m"},
        {"\x7f", "\\u007f"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"bad:\xFF end \xE2\x82", "bad:\xEF\xBF\xBD end \xEF\xBF\xBD"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(json_escaped(c.input), c.expected);
    }
}

TEST(JsonText, SecondsAreTheShortestDecimalWithoutExponent) {
    const std::pair<std::chrono::nanoseconds, std::string_view> cases[] = {
        {0ns, "0"},           {1s, "1"},           {4ms, "0.004"}, {1500ms, "1.5"}, {123456789ns, "0.123456789"},
        {1ns, "0.000000001"}, {100000s, "100000"},
    };
    for (const auto& [time, expected] : cases) {
        std::string out;
        harness::append_seconds_number(out, time);
        EXPECT_EQ(out, expected) << time.count();
    }
}

TEST(XmlText, AttributesEscapeMarkupAndReplaceWhatXmlForbids) {
    const TextCase cases[] = {
        {"name", "name"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {"tab\tline\nreturn\r", "tab&#9;line&#10;return&#13;"},
        {"esc\x1b", "esc\xEF\xBF\xBD"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"bad\xC3", "bad\xEF\xBF\xBD"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        std::string out;
        harness::append_xml_attribute(out, c.input);
        EXPECT_EQ(out, c.expected);
    }
}

std::string wrapped(std::string_view text) {
    std::string out;
    harness::append_wrapped_output(out, text);
    return out;
}

TEST(XmlText, WrapsOutputInSectionsJoinedAtLineEnds) {
    const TextCase cases[] = {
        {"", "<![CDATA[]]>"},
        {"one line", "<![CDATA[one line]]>"},
        {"a\nb", "<![CDATA[a]]>&#xA;<![CDATA[b]]>"},
        {"a\n", "<![CDATA[a]]>&#xA;<![CDATA[]]>"},
        {"\n", "<![CDATA[]]>&#xA;<![CDATA[]]>"},
        {"a\n\n\nb", "<![CDATA[a]]>&#xA;&#xA;&#xA;<![CDATA[b]]>"},
        // A reader would turn a raw carriage return into a line feed.
        {"a\r\nb", "<![CDATA[a]]>&#xD;&#xA;<![CDATA[b]]>"},
        {"x]]>y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
        {"]]]>", "<![CDATA[]]]]]><![CDATA[>]]>"},
        {"<?xml?>", "<![CDATA[<]]><![CDATA[?xml?>]]>"},
        {"esc\x1b[0m bad\xFF", "<![CDATA[esc\xEF\xBF\xBD[0m bad\xEF\xBF\xBD]]>"},
        {"tab\tdel\x7f caf\xC3\xA9 <a> ]] ]>", "<![CDATA[tab\tdel\x7f caf\xC3\xA9 <a> ]] ]>]]>"},
        // A section that the text itself opens is text, not one to drop.
        {"<![CDATA[\n", "<![CDATA[<![CDATA[]]>&#xA;<![CDATA[]]>"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(wrapped(c.input), c.expected);
    }
}

// The character data that an XML reader takes from a wrapped output; absent
// when it is not made only of sections and line-end references.
std::optional<std::string> character_data(std::string_view wrapped_output) {
    std::string data;
    while (!wrapped_output.empty()) {
        if (wrapped_output.starts_with("&#xA;")) {
            data += '\n';
            wrapped_output.remove_prefix(5);
        } else if (wrapped_output.starts_with("&#xD;")) {
            data += '\r';
            wrapped_output.remove_prefix(5);
        } else if (wrapped_output.starts_with("<![CDATA[")) {
            const std::size_t close = wrapped_output.find("]]>");
            if (close == std::string_view::npos) return std::nullopt;
            data.append(wrapped_output.substr(9, close - 9));
            wrapped_output.remove_prefix(close + 3);
        } else {
            return std::nullopt;
        }
    }
    return data;
}

TEST(XmlText, WrappedOutputReadsBackAsTheOutput) {
    const std::string_view outputs[] = {
        "plain",
        "\n\nstarts with line ends",
        "]]>]]>",
        "<?<?",
        "<![CDATA[]]>",
        "]]\n>",
        "<\n?",
        "a]]>\n<?b\n\n",
        "<![CDATA[\n]]>\n<?xml version=\"1.0\"?>\n",
        "windows\r\nline ends\r\n",
        "\r",
    };
    for (const std::string_view output : outputs) {
        SCOPED_TRACE(output);
        EXPECT_EQ(character_data(wrapped(output)), std::string(output));
    }
}

// The text passes work on blocks of the text, in place in its middle and from
// a copy at either end, and a unit may straddle two blocks; runs of clean text
// between blocks are copied whole, found by either scan. Wherever a unit falls
// among plain text, it must come out as it does alone, and as the plain
// references below make it; texts that short take one path only, which the
// tests above pin down.
struct TextPass {
    const char* name;
    std::string (*apply)(std::string_view);
    std::string (*reference)(std::string_view);
};

template <typename Scan>
std::string json_escaped_with(std::string_view text) {
    std::string out;
    harness::append_json_escaped_with<Scan>(out, text);
    return out;
}

std::string valid_utf8(std::string_view text) {
    std::string out;
    harness::append_valid_utf8(out, text);
    return out;
}

template <typename Scan>
std::string valid_utf8_with(std::string_view text) {
    std::string out;
    harness::append_valid_utf8_with<Scan>(out, text);
    return out;
}

// A wrapped output without the section that it opens with and the one that
// it closes with.
std::string without_outer_section(const std::string& whole) { return whole.substr(9, whole.size() - 9 - 3); }

std::string section_content(std::string_view text) { return without_outer_section(wrapped(text)); }

template <typename Scan>
std::string section_content_with(std::string_view text) {
    std::string whole;
    harness::append_wrapped_output_with<Scan>(whole, text);
    return without_outer_section(whole);
}

// What a pass hands its sink, joined; no piece larger than the pass stages.
template <void (*write)(std::string_view, const harness::TextSink&)>
std::string through_sink(std::string_view text) {
    std::string out;
    write(text, [&out](std::string_view piece) {
        EXPECT_LE(piece.size(), std::size_t{16384});
        out += piece;
    });
    return out;
}

template <typename Scan>
std::string xml_text_with(std::string_view text) {
    std::string out;
    harness::append_xml_text_with<Scan>(out, text);
    return out;
}

std::string xml_text(std::string_view text) {
    std::string out;
    harness::append_xml_text(out, text);
    return out;
}

std::string section_content_through_sink(std::string_view text) {
    return without_outer_section(through_sink<harness::write_wrapped_output>(text));
}

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The references, a unit at a time.
template <typename Write>
std::string by_units(std::string_view text, Write write) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const harness::Utf8Unit unit = harness::next_utf8_unit(text.substr(at));
        write(out, text, at, unit);
        at += unit.length;
    }
    return out;
}

std::string reference_valid_utf8(std::string_view text) {
    return by_units(text, [](std::string& out, std::string_view all, std::size_t at, harness::Utf8Unit unit) {
        out += unit.valid ? all.substr(at, unit.length) : replacement;
    });
}

std::string reference_json(std::string_view text) {
    return by_units(text, [](std::string& out, std::string_view all, std::size_t at, harness::Utf8Unit unit) {
        const auto c = static_cast<unsigned char>(all[at]);
        const std::string_view shorts[][2] = {{"\"", "\\\""}, {"\\", "\\\\"}, {"\b", "\\b"}, {"\t", "\\t"},
                                              {"\n", "\\n"},  {"\f", "\\f"},  {"\r", "\\r"}};
        for (const auto& [raw, escaped] : shorts) {
            if (all[at] == raw[0]) {
                out += escaped;
                return;
            }
        }
        if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 0xF];
        } else {
            out += unit.valid ? all.substr(at, unit.length) : replacement;
        }
    });
}

std::string reference_section_content(std::string_view text) {
    return by_units(text, [](std::string& out, std::string_view all, std::size_t at, harness::Utf8Unit unit) {
        const auto is_line_end = [all](std::size_t i) { return i < all.size() && (all[i] == '\n' || all[i] == '\r'); };
        const std::string_view character = all.substr(at, unit.length);
        const auto c = static_cast<unsigned char>(all[at]);
        const bool forbidden = !unit.valid || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
                               character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF";
        if (forbidden) {
            out += replacement;
        } else if (is_line_end(at)) {
            if (at == 0 || !is_line_end(at - 1)) out += "]]>";
            out += c == '\n' ? "&#xA;" : "&#xD;";
            if (!is_line_end(at + 1)) out += "<![CDATA[";
        } else if ((c == '>' && at >= 2 && all.substr(at - 2, 2) == "]]") ||
                   (c == '?' && at >= 1 && all[at - 1] == '<')) {
            out += "]]><![CDATA[";
            out += character;
        } else {
            out += character;
        }
    });
}

std::string reference_xml_text(std::string_view text) {
    return by_units(text, [](std::string& out, std::string_view all, std::size_t at, harness::Utf8Unit unit) {
        const std::string_view character = all.substr(at, unit.length);
        const auto c = static_cast<unsigned char>(all[at]);
        const bool forbidden = !unit.valid || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
                               character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF";
        const std::string_view entities[][2] = {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\r", "&#xD;"}};
        for (const auto& [raw, entity] : entities) {
            if (character == raw) {
                out += entity;
                return;
            }
        }
        out += forbidden ? replacement : character;
    });
}

using harness::VectorScan;
using harness::WordScan;

// Each pass with each scan, which the tables of many texts run.
constexpr TextPass scanned_passes[] = {
    {"json, vectors", json_escaped_with<VectorScan>, reference_json},
    {"json, words", json_escaped_with<WordScan>, reference_json},
    {"utf8, vectors", valid_utf8_with<VectorScan>, reference_valid_utf8},
    {"utf8, words", valid_utf8_with<WordScan>, reference_valid_utf8},
    {"junit, vectors", section_content_with<VectorScan>, reference_section_content},
    {"junit, words", section_content_with<WordScan>, reference_section_content},
    {"xml text, vectors", xml_text_with<VectorScan>, reference_xml_text},
    {"xml text, words", xml_text_with<WordScan>, reference_xml_text},
};

// The same and the entry points, with the native scan, into a string and to a sink.
const std::vector<TextPass>& text_passes() {
    static const std::vector<TextPass> passes = [] {
        std::vector<TextPass> all(std::begin(scanned_passes), std::end(scanned_passes));
        all.insert(all.end(), {
                                  {"json", json_escaped, reference_json},
                                  {"json, to a sink", through_sink<harness::write_json_escaped>, reference_json},
                                  {"utf8", valid_utf8, reference_valid_utf8},
                                  {"utf8, to a sink", through_sink<harness::write_valid_utf8>, reference_valid_utf8},
                                  {"junit", section_content, reference_section_content},
                                  {"junit, to a sink", section_content_through_sink, reference_section_content},
                                  {"xml text", xml_text, reference_xml_text},
                                  {"xml text, to a sink", through_sink<harness::write_xml_text>, reference_xml_text},
                              });
        return all;
    }();
    return passes;
}

// Every byte alone, and the sequences that depend on the bytes around them.
std::vector<std::string> tricky_pieces() {
    std::vector<std::string> pieces;
    for (int byte = 0; byte < 256; ++byte) pieces.emplace_back(1, static_cast<char>(byte));
    for (const std::string_view piece : {
             "\r\n",
             "\n\n",
             "\r\r\n",
             "]]>",
             "]]",
             "]]]>",
             "<?",
             "<<?",
             "?>",
             "\xC3\xA9",
             "\xE2\x82\xAC",
             "\xF0\x9F\x98\x80",
             "\xF4\x8F\xBF\xBF",
             // Cut short, overlong, surrogates, past U+10FFFF, and what XML forbids.
             "\xE2\x82",
             "\xF0\x9F\x98",
             "\xC0\xAF",
             "\xE0\x80\xAF",
             "\xF0\x80\x80\xAF",
             "\xED\xA0\x80",
             "\xF4\x90\x80\x80",
             "\xEF\xBF\xBE",
             "\xEF\xBF\xBF",
             // Continuation bytes past what a sequence takes.
             "\xC3\xA9\x80",
             "\xE2\x82\xAC\xBF\xBF",
             "\xF0\x9F\x98\x80\x80",
             "\x80\x80\x80\x80\x80",
             "\xC3\xC3\xA9",
             "\xF5\x80\x80",
         }) {
        pieces.emplace_back(piece);
    }
    return pieces;
}

// The same without the single bytes that no pass changes, or that change
// alike, for the tables of two pieces.
std::vector<std::string> pieces_beside_others() {
    std::vector<std::string> pieces;
    for (std::string& piece : tricky_pieces()) {
        if (piece.size() > 1 ||
            std::string_view("\x01\t\n\r\"\\<>&?]\x7F\x80\xC3\xFF").find(piece) != std::string_view::npos) {
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

std::string plain(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

TEST(TextPasses, AnEmptyViewWithoutDataGivesNothing) {
    for (const TextPass& pass : text_passes()) EXPECT_EQ(pass.apply(std::string_view{}), "") << pass.name;
}

TEST(TextPasses, AUnitComesOutAsItDoesAloneWhereverItFalls) {
    // Around the first block boundaries, and near the end of texts long enough
    // to be handled in place.
    std::vector<std::size_t> befores;
    for (std::size_t before = 0; before <= 140; ++before) {
        if (before < 10 || (before >= 54 && before <= 74) || before >= 118) befores.push_back(before);
    }
    const std::size_t afters[] = {0, 1, 5, 40, 100};
    for (const TextPass& pass : scanned_passes) {
        for (const std::string& piece : tricky_pieces()) {
            const std::string alone = pass.apply(piece);
            bool agreed = true;
            for (const std::size_t before : befores) {
                for (const std::size_t after : afters) {
                    const std::string text = plain(before) + piece + plain(after);
                    const std::string expected = plain(before) + alone + plain(after);
                    if (pass.apply(text) == expected) continue;
                    ADD_FAILURE() << pass.name << ": " << testing::PrintToString(piece) << " after " << before
                                  << " plain bytes, before " << after;
                    agreed = false;
                    break;
                }
                if (!agreed) break;
            }
        }
    }
}

TEST(TextPasses, ALongTextComesOutAsItsPartsInOrder) {
    // More output than the passes stage at once.
    std::string text;
    const std::vector<TextPass>& passes = text_passes();
    std::vector<std::string> pieces_alone(passes.size());
    for (int round = 0; round < 60; ++round) {
        for (const std::string& piece : tricky_pieces()) {
            text += piece + "ab";
            for (std::size_t pass = 0; pass < passes.size(); ++pass) {
                pieces_alone[pass] += passes[pass].apply(piece) + "ab";
            }
        }
    }
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
        SCOPED_TRACE(passes[pass].name);
        ASSERT_GT(pieces_alone[pass].size(), std::size_t{3} << 14);
        EXPECT_EQ(passes[pass].apply(text), pieces_alone[pass]);
    }
}

// Whether each pass and scan gives what its reference does for each text
// that `texts` makes for (piece, index), with index from 0 while it makes
// one; reports the first text of each pass and piece that differs.
template <typename Texts>
void expect_references_agree(const std::vector<std::string>& pieces, Texts texts) {
    for (const std::string& piece : pieces) {
        bool agreed[std::size(scanned_passes)];
        std::ranges::fill(agreed, true);
        for (std::size_t index = 0;; ++index) {
            const std::optional<std::string> text = texts(piece, index);
            if (!text) break;
            // The passes that share a reference stand next to each other.
            std::string expected;
            for (std::size_t pass = 0; pass < std::size(scanned_passes); ++pass) {
                if (!agreed[pass]) continue;
                if (pass == 0 || scanned_passes[pass].reference != scanned_passes[pass - 1].reference) {
                    expected = scanned_passes[pass].reference(*text);
                }
                if (scanned_passes[pass].apply(*text) == expected) continue;
                ADD_FAILURE() << scanned_passes[pass].name << ": " << testing::PrintToString(*text);
                agreed[pass] = false;
            }
        }
    }
}

TEST(TextPasses, EveryByteAtEveryPlaceComesOutAsTheReferenceSays) {
    // Across the first block's end and where the middle of the text, which
    // is handled in place, starts, and at every place in a scan's width.
    expect_references_agree(tricky_pieces(),
                            [](const std::string& piece, std::size_t offset) -> std::optional<std::string> {
                                if (offset > 64 + 16) return std::nullopt;
                                return plain(offset) + piece + plain(100);
                            });
}

TEST(TextPasses, AUnitAfterASkippedRunAndTheBlockAtItsEnd) {
    // A clean run is skipped up to the first piece, where a block starts;
    // the second piece falls anywhere in that block, across its end, or in
    // the clean text after it. A first piece that ends the first block comes
    // before a clean run that the middle of the text starts with.
    const std::string_view firsts[] = {"\n", "\xF0\x9F\x98\x80", "\xC3"};
    const std::size_t first_places[] = {40, 63};
    expect_references_agree(
        pieces_beside_others(), [&](const std::string& piece, std::size_t index) -> std::optional<std::string> {
            constexpr std::size_t gaps = 72;
            const std::size_t first = index / gaps / std::size(first_places);
            if (first >= std::size(firsts)) return std::nullopt;
            const std::size_t place = first_places[index / gaps % std::size(first_places)];
            return plain(place) + std::string(firsts[first]) + plain(index % gaps) + piece + plain(100);
        });
}

TEST(TextPasses, SpecialBytesAtAnyDistanceApart) {
    // From dense text, which takes the block path only, to sparse text, where
    // the scans find the bytes between blocks.
    expect_references_agree(pieces_beside_others(),
                            [](const std::string& piece, std::size_t distance) -> std::optional<std::string> {
                                if (distance > 70) return std::nullopt;
                                std::string text;
                                while (text.size() < 400) text += piece + plain(distance);
                                return text;
                            });
}

TEST(TextPasses, CleanRunsLongerThanWhatThePassesStage) {
    std::string text = plain(40000) + "\n\"\xFF]]>\x01" + plain(70000) + "\xE2\x82\xAC" + plain(20000);
    for (const TextPass& pass : text_passes()) EXPECT_EQ(pass.apply(text), pass.reference(text)) << pass.name;
}

}  // namespace
