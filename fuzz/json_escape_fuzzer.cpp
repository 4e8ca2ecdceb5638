// JSON string escaping: what it writes reads back as the valid text of the input.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "text/clean_scan.hpp"
#include "text/json_text.hpp"
#include "text/utf8.hpp"
#include "utf8_encoding.hpp"

namespace {

// Reads exactly four hex digits, in either case, and moves `position` past them only on success:
// "00e9" gives 0xE9. `position` must not be beyond the end of `text`, or the unsigned subtraction
// would wrap and let the length test pass.
std::optional<std::uint32_t> read_hex4(std::string_view text, std::size_t& position) {
    if (text.size() - position < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (const char digit : text.substr(position, 4)) {
        value <<= 4;
        if (digit >= '0' && digit <= '9') {
            value |= static_cast<std::uint32_t>(digit - '0');
        } else if (digit >= 'a' && digit <= 'f') {
            value |= static_cast<std::uint32_t>(digit - 'a' + 10);
        } else if (digit >= 'A' && digit <= 'F') {
            value |= static_cast<std::uint32_t>(digit - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    position += 4;
    return value;
}

// The string that `text`, one JSON string literal and nothing else, stands
// for; absent when it is no such literal. Lone surrogates are refused, as no
// text has them.
std::optional<std::string> decode_json_string(std::string_view text) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string decoded;
    std::size_t position = 1;
    while (position < text.size()) {
        const char c = text[position++];
        // `position` is already past the quote here, so the literal counts only if that quote is
        // its last character: `"a"b` is refused.
        if (c == '"') return position == text.size() ? std::optional(decoded) : std::nullopt;
        // JSON wants these characters escaped. Without the cast, bytes from 0x80 up would be
        // negative where char is signed and be refused as well.
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
        if (c != '\\') {
            decoded += c;
            continue;
        }
        if (position == text.size()) return std::nullopt;
        switch (text[position++]) {
            case '"': decoded += '"'; break;
            case '\\': decoded += '\\'; break;
            case '/': decoded += '/'; break;
            case 'b': decoded += '\b'; break;
            case 'f': decoded += '\f'; break;
            case 'n': decoded += '\n'; break;
            case 'r': decoded += '\r'; break;
            case 't': decoded += '\t'; break;
            case 'u': {
                std::optional<std::uint32_t> unit = read_hex4(text, position);
                // A low surrogate may only follow a high one, which the branch below reads
                // together with it, so one met here stands alone.
                if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return std::nullopt;
                if (*unit >= 0xD800 && *unit <= 0xDBFF) {
                    if (!text.substr(position).starts_with("\\u")) return std::nullopt;
                    position += 2;
                    const std::optional<std::uint32_t> low = read_hex4(text, position);
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    unit = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
                }
                append_utf8(decoded, *unit);
                break;
            }
            default: return std::nullopt;
        }
    }
    // The text ended before a closing quote.
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string literal = "\"";
    harness::append_json_escaped(literal, input);
    literal += '"';

    // Both scans for clean text, whichever this processor uses, write the same.
    std::string other_scan = "\"";
    harness::append_json_escaped_with<harness::WordScan>(other_scan, input);
    FUZZ_CHECK(other_scan + '"' == literal);
    // Erasing from index 1 keeps the opening quote and drops the first scan's output, as the
    // escaping appends to what is there.
    harness::append_json_escaped_with<harness::VectorScan>(other_scan.erase(1), input);
    FUZZ_CHECK(other_scan + '"' == literal);

    // This asks for more than the decoder does, which accepts a raw 0x7F.
    for (const char c : literal) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != '\x7F');
    std::string expected;
    harness::append_valid_utf8(expected, input);
    // An absent result never equals a string, so a literal that cannot be decoded fails here too.
    FUZZ_CHECK(decode_json_string(literal) == expected);
    return 0;
}
