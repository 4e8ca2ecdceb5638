#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// a copy at either end, and a unit may straddle two blocks. Wherever a unit
// falls among plain text, it must come out as it does alone; texts that short
// take one path only, which the tests above pin down.
struct TextPass {
    const char* name;
    std::string (*apply)(std::string_view);
};

std::string valid_utf8(std::string_view text) {
    std::string out;
    harness::append_valid_utf8(out, text);
    return out;
}

// The wrapped output without the section that it opens with and the one that
// it closes with.
std::string section_content(std::string_view text) {
    const std::string whole = wrapped(text);
    return whole.substr(9, whole.size() - 9 - 3);
}

constexpr TextPass text_passes[] = {{"json", json_escaped}, {"utf8", valid_utf8}, {"junit", section_content}};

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

std::string plain(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

TEST(TextPasses, AnEmptyViewWithoutDataGivesNothing) {
    for (const TextPass& pass : text_passes) EXPECT_EQ(pass.apply(std::string_view{}), "") << pass.name;
}

TEST(TextPasses, AUnitComesOutAsItDoesAloneWhereverItFalls) {
    // Around the first block boundaries, and near the end of texts long enough
    // to be handled in place.
    std::vector<std::size_t> befores;
    for (std::size_t before = 0; before <= 140; ++before) {
        if (before < 10 || (before >= 54 && before <= 74) || before >= 118) befores.push_back(before);
    }
    const std::size_t afters[] = {0, 1, 5, 40, 100};
    for (const TextPass& pass : text_passes) {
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
    std::string pieces_alone[std::size(text_passes)];
    for (int round = 0; round < 60; ++round) {
        for (const std::string& piece : tricky_pieces()) {
            text += piece + "ab";
            for (std::size_t pass = 0; pass < std::size(text_passes); ++pass) {
                pieces_alone[pass] += text_passes[pass].apply(piece) + "ab";
            }
        }
    }
    for (std::size_t pass = 0; pass < std::size(text_passes); ++pass) {
        SCOPED_TRACE(text_passes[pass].name);
        ASSERT_GT(pieces_alone[pass].size(), std::size_t{3} << 14);
        EXPECT_EQ(text_passes[pass].apply(text), pieces_alone[pass]);
    }
}

}  // namespace
