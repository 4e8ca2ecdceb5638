#include "checks/name_position.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "harness/embedded_source.hpp"
#include "text/name_parts.hpp"

namespace harness {

namespace {

constexpr bool is_identifier_character(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The first place where `word` stands in `line` with no identifier
// character right before or after it.
std::optional<std::size_t> whole_word_in(std::string_view line, std::string_view word) {
    for (std::size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        const bool starts = at == 0 || !is_identifier_character(line[at - 1]);
        const std::size_t end = at + word.size();
        const bool ends = end == line.size() || !is_identifier_character(line[end]);
        if (starts && ends) return at;
    }
    return std::nullopt;
}

std::optional<NamePosition> find_word(std::string_view text, std::string_view word, std::size_t only_line) {
    if (word.empty()) return std::nullopt;
    std::size_t number = 1;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (only_line == 0 || number == only_line) {
            if (const std::optional<std::size_t> at = whole_word_in(text.substr(0, end), word)) {
                return NamePosition{number, *at + 1, *at + 1 + word.size()};
            }
            if (number == only_line) break;
        }
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
    }
    return std::nullopt;
}

}  // namespace

std::optional<NamePosition> find_name_position(const TestDescriptor& test) {
    // Embedded sources are known by the names the compiler gives them, with "/".
    std::string path = test.source_file;
    std::ranges::replace(path, '\\', '/');
    const EmbeddedSource* source = EmbeddedSource::find(path);
    if (source == nullptr) return std::nullopt;
    if (std::optional<NamePosition> whole = find_word(source->text(), test.name, test.start_line)) return whole;
    // Else its parts from the last: namespaces and a row's label need not
    // stand on the test's line, nor the types of a typed test.
    const std::string_view name = test.name;
    const std::vector<std::size_t> separators = name_part_separators(name);
    std::size_t end = name.size();
    for (auto separator = separators.rbegin();; ++separator) {
        const std::size_t start = separator == separators.rend() ? 0 : *separator + 2;
        std::string_view part = name.substr(start, end - start);
        part = part.substr(0, part.find('<'));
        if (std::optional<NamePosition> found = find_word(source->text(), part, test.start_line)) return found;
        if (separator == separators.rend()) break;
        end = *separator;
    }
    return std::nullopt;
}

}  // namespace harness
