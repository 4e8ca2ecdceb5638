#include "selection/registered_names.hpp"

#include <unordered_map>
#include <utility>

#include "harness/test.hpp"

namespace harness {

namespace {

// A listing has one test a line, so a label must not end one, nor hide
// characters that a terminal acts on.
void append_escaped(std::string& text, char character) {
    switch (character) {
        case '\n': text += "\\n"; return;
        case '\r': text += "\\r"; return;
        case '\t': text += "\\t"; return;
        default: break;
    }
    const auto code = static_cast<unsigned char>(character);
    if (code >= 0x20 && code != 0x7f) {
        text += character;
        return;
    }
    constexpr std::string_view digits = "0123456789abcdef";
    text += "\\x";
    text += digits[code / 16];
    text += digits[code % 16];
}

constexpr bool is_word_character(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The list's spaces stand where the test's file has white space, which two
// files may place differently for one type.
void append_normalised_type(std::string& name, std::string_view written) {
    bool after_space = false;
    bool started = false;
    for (const char character : written) {
        if (character == ' ') {
            after_space = true;
            continue;
        }
        if (after_space && started && is_word_character(name.back()) && is_word_character(character)) name += ' ';
        after_space = false;
        started = true;
        name += character;
        if (character == ',') name += ' ';
    }
}

}  // namespace

std::string namespace_path(std::string_view declared_in) {
    // "static constexpr const char* a::b::harness_scope_of_t::declared_in()": after the
    // return type's one `*` (and the space that GCC writes after it), before
    // the struct and its function.
    const std::size_t star = declared_in.find('*');
    if (star == std::string_view::npos) return {};
    std::string_view scopes = declared_in.substr(star + 1);
    if (scopes.starts_with(' ')) scopes.remove_prefix(1);
    const std::size_t function = scopes.rfind("::");
    if (function == std::string_view::npos || function == 0) return {};
    const std::size_t structure = scopes.rfind("::", function - 1);
    if (structure == std::string_view::npos) return {};
    scopes = scopes.substr(0, structure + 2);
    std::string path;
    while (!scopes.empty()) {
        const std::size_t end = scopes.find("::");
        const std::string_view scope = scopes.substr(0, end);
        if (scope != "{anonymous}" && scope != "(anonymous namespace)") {
            path += scope;
            path += "::";
        }
        scopes.remove_prefix(end + 2);
    }
    return path;
}

std::string row_test_name(std::string_view base, std::string_view label, std::size_t index) {
    std::string name(base);
    name += "::";
    if (label.empty()) return name + std::to_string(index);
    for (const char character : label) append_escaped(name, character);
    return name;
}

std::vector<std::string> row_test_names(std::string_view base, const std::vector<std::string>& labels) {
    std::vector<std::string> names;
    names.reserve(labels.size());
    for (std::size_t index = 0; index < labels.size(); ++index) {
        names.push_back(row_test_name(base, labels[index], index));
    }
    // An index names its row alone: numbered with a label's rows, it would
    // change the numbers of theirs.
    struct Count {
        std::size_t total = 0;
        std::size_t numbered = 0;
    };
    std::unordered_map<std::string, Count> counts;
    counts.reserve(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (!labels[index].empty()) ++counts[names[index]].total;
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (labels[index].empty()) continue;
        Count& count = counts[names[index]];
        if (count.total > 1) names[index] += "::" + std::to_string(++count.numbered);
    }
    return names;
}

std::vector<std::string> typed_test_names(std::string_view base, std::string_view written) {
    std::vector<std::string> names;
    const std::size_t count = written_type_count(written);
    if (count == 0) return names;
    const std::string_view list = written.substr(1, written.size() - 2);
    names.reserve(count);
    for (std::size_t from = 0; names.size() < count;) {
        const std::size_t end = end_of_written_type(list, from);
        std::string& name = names.emplace_back(base);
        name += '<';
        append_normalised_type(name, list.substr(from, end - from));
        name += '>';
        from = end + 1;
    }
    return names;
}

}  // namespace harness
