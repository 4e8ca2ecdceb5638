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
    if (word.empty()) return std::nullopt;
    for (std::size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        const bool starts = at == 0 || !is_identifier_character(line[at - 1]);
        const std::size_t end = at + word.size();
        const bool ends = end == line.size() || !is_identifier_character(line[end]);
        if (starts && ends) return at;
    }
    return std::nullopt;
}

// What may stand for the name, the likeliest first: the whole, then its
// parts from the last, each without the types that follow it between <...>.
// Namespaces and a row's label need not stand on the test's line, nor the
// types of a typed test.
std::vector<std::string_view> words_of(std::string_view name) {
    std::vector<std::string_view> words{name};
    const std::vector<std::size_t> separators = name_part_separators(name);
    std::size_t end = name.size();
    for (auto separator = separators.rbegin();; ++separator) {
        const std::size_t start = separator == separators.rend() ? 0 : *separator + 2;
        const std::string_view part = name.substr(start, end - start);
        words.push_back(part.substr(0, part.find('<')));
        if (separator == separators.rend()) return words;
        end = *separator;
    }
}

// The text's lines, up to the `last` (all of them for 0).
std::vector<std::string_view> lines_of(std::string_view text, std::size_t last) {
    std::vector<std::string_view> lines;
    while (!text.empty() && (last == 0 || lines.size() < last)) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// A line above a test's line that the macro registering it cannot span:
// blank or a comment, or ending a statement or a block before any comment.
bool ends_a_statement(std::string_view line) {
    line = line.substr(0, line.find("//"));
    const std::size_t last = line.find_last_not_of(" \t\r");
    return last == std::string_view::npos || line[last] == ';' || line[last] == '{' || line[last] == '}';
}

std::optional<NamePosition> found_on(const std::vector<std::string_view>& lines, std::size_t number,
                                     std::string_view word) {
    const std::optional<std::size_t> at = whole_word_in(lines[number - 1], word);
    if (!at) return std::nullopt;
    return NamePosition{number, *at + 1, *at + 1 + word.size()};
}

}  // namespace

std::optional<NamePosition> find_name_position(const TestDescriptor& test) {
    // Embedded sources are known by the names the compiler gives them, with "/".
    std::string path = test.source_file;
    std::ranges::replace(path, '\\', '/');
    const EmbeddedSource* source = EmbeddedSource::find(path);
    if (source == nullptr) return std::nullopt;
    const std::vector<std::string_view> words = words_of(test.name);
    const std::vector<std::string_view> lines = lines_of(source->text(), test.start_line);
    if (test.start_line == 0) {
        for (const std::string_view word : words) {
            for (std::size_t number = 1; number <= lines.size(); ++number) {
                if (std::optional<NamePosition> found = found_on(lines, number, word)) return found;
            }
        }
        return std::nullopt;
    }
    if (test.start_line > lines.size()) return std::nullopt;
    // GCC gives a macro the line where its name stands, clang the line where
    // its arguments end: the lines above that the macro may span count too.
    for (std::size_t number = test.start_line; number > 0; --number) {
        if (number != test.start_line && ends_a_statement(lines[number - 1])) break;
        for (const std::string_view word : words) {
            if (std::optional<NamePosition> found = found_on(lines, number, word)) return found;
        }
    }
    return std::nullopt;
}

}  // namespace harness
