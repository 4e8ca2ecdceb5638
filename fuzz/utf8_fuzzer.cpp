// UTF-8 units and the replacement of ill-formed ones, against a decoder
// written from the encoding's definition rather than from its byte tables.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "text/clean_scan.hpp"
#include "text/utf8.hpp"

namespace {

// The length of the sequence that `lead` starts by its high bits; 0 when no
// sequence starts so.
std::size_t sequence_length(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte < 0x80) return 1;
    if ((byte & 0xE0) == 0xC0) return 2;
    if ((byte & 0xF0) == 0xE0) return 3;
    if ((byte & 0xF8) == 0xF0) return 4;
    return 0;
}

// Whether `bytes` is a well-formed sequence or can be completed to one: the
// code points its bits allow must meet the ones its length may encode, and
// not be surrogates only.
bool begins_well_formed(std::string_view bytes) {
    const std::size_t length = sequence_length(bytes.front());
    if (length == 0 || bytes.size() > length) return false;
    constexpr std::uint32_t lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::uint32_t bits = static_cast<unsigned char>(bytes.front()) & lead_bits[length];
    for (const char byte : bytes.substr(1)) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) return false;
        bits = bits << 6 | (static_cast<unsigned char>(byte) & 0x3FU);
    }
    const auto missing = static_cast<std::uint32_t>(6 * (length - bytes.size()));
    const std::uint32_t low = std::max(bits << missing, smallest[length]);
    const std::uint32_t high = std::min(bits << missing | ((1U << missing) - 1), std::uint32_t{0x10FFFF});
    return low <= high && (low < 0xD800 || high > 0xDFFF);
}

bool well_formed_sequence(std::string_view bytes) {
    return bytes.size() == sequence_length(bytes.front()) && begins_well_formed(bytes);
}

bool well_formed(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = sequence_length(text.front());
        if (length == 0 || length > text.size() || !begins_well_formed(text.substr(0, length))) return false;
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Each unit is a whole well-formed sequence, or the longest start of one
    // (at least a byte) that U+FFFD stands for.
    std::string by_units;
    for (std::string_view rest = input; !rest.empty();) {
        const harness::Utf8Unit unit = harness::next_utf8_unit(rest);
        FUZZ_CHECK(unit.length >= 1 && unit.length <= rest.size());
        const std::string_view bytes = rest.substr(0, unit.length);
        FUZZ_CHECK(unit.valid == well_formed_sequence(bytes));
        if (!unit.valid) {
            FUZZ_CHECK(unit.length == 1 || begins_well_formed(bytes));
            FUZZ_CHECK(unit.length == rest.size() || !begins_well_formed(rest.substr(0, unit.length + 1)));
        }
        by_units += unit.valid ? bytes : "\xEF\xBF\xBD";
        rest.remove_prefix(unit.length);
    }

    const bool input_valid = well_formed(input);
    FUZZ_CHECK(harness::is_valid_utf8(input) == input_valid);

    std::string replaced = "x";
    harness::append_valid_utf8(replaced, input);
    FUZZ_CHECK(replaced.starts_with('x'));
    replaced.erase(0, 1);
    // Equal to the units' reading, so also never shorter than the valid parts.
    FUZZ_CHECK(replaced == by_units);
    // Both scans for clean text, whichever this processor uses, write the same.
    std::string other_scan;
    harness::append_valid_utf8_with<harness::WordScan>(other_scan, input);
    FUZZ_CHECK(other_scan == replaced);
    harness::append_valid_utf8_with<harness::VectorScan>(other_scan.erase(), input);
    FUZZ_CHECK(other_scan == replaced);
    FUZZ_CHECK(well_formed(replaced) && harness::is_valid_utf8(replaced));
    FUZZ_CHECK(!input_valid || replaced == input);
    std::string again;
    harness::append_valid_utf8(again, replaced);
    FUZZ_CHECK(again == replaced);
    return 0;
}
