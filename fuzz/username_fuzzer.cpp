// The linker's username key: the input less white space at both ends, with
// ASCII capitals folded, and nothing else changed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.hpp"
#include "service/shopify_sync/customer_linker.hpp"
#include "utf8_encoding.hpp"

namespace {

// Unicode's White_Space characters, as ranges of code points.
const std::vector<std::string> white_space = [] {
    // Both ends of each range are included.
    constexpr std::pair<std::uint32_t, std::uint32_t> ranges[] = {
        {0x09, 0x0D},     {0x20, 0x20},     {0x85, 0x85},     {0xA0, 0xA0},     {0x1680, 0x1680},
        {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
    };
    std::vector<std::string> encodings;
    for (const auto& [first, last] : ranges) {
        // Each code point gets its own new string, which `append_utf8` fills in place.
        for (std::uint32_t c = first; c <= last; ++c) append_utf8(encodings.emplace_back(), c);
    }
    return encodings;
}();

// The length in bytes of the white space character that `text` starts with, or 0 if there is none.
// No UTF-8 encoding is a prefix of another, so the order of the list does not matter.
std::size_t white_space_at_start(std::string_view text) {
    for (const std::string& encoding : white_space) {
        if (text.starts_with(encoding)) return encoding.size();
    }
    return 0;
}

bool ends_in_white_space(std::string_view text) {
    return std::ranges::any_of(white_space, [text](const std::string& encoding) { return text.ends_with(encoding); });
}

// Strips one character at a time from the front until none matches; empty text counts as all white
// space.
bool all_white_space(std::string_view text) {
    while (const std::size_t length = white_space_at_start(text)) text.remove_prefix(length);
    return text.empty();
}

// Bytes outside A to Z, those of multibyte characters included, stay as they are, whatever the
// locale.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string key = service::shopify_sync::normalized_username(input);

    FUZZ_CHECK(key.size() <= input.size());
    for (const char c : key) FUZZ_CHECK(c < 'A' || c > 'Z');
    FUZZ_CHECK(white_space_at_start(key) == 0 && !ends_in_white_space(key));
    // Normalizing a key again must change nothing.
    FUZZ_CHECK(service::shopify_sync::normalized_username(key) == key);

    std::size_t start = 0;
    while (const std::size_t length = white_space_at_start(input.substr(start))) start += length;
    // This bound has to hold before the slices below: `substr` throws when its start is past the
    // end. For "  Bob " `start` is 2 and the key "bob", so `kept` is "Bob" and one space remains
    // for the last check.
    FUZZ_CHECK(start + key.size() <= input.size());
    const std::string_view kept = input.substr(start, key.size());
    for (std::size_t i = 0; i < kept.size(); ++i) FUZZ_CHECK(folded(kept[i]) == key[i]);
    FUZZ_CHECK(all_white_space(input.substr(start + key.size())));
    return 0;
}
