#pragma once

#include <cstddef>
#include <string_view>

#include "harness/embedded_source.hpp"

// The text of one 1-based line of a file that the build embedded, as the
// compiler names the file; empty where the file or the line is missing.
inline std::string_view embedded_line(std::string_view file, std::size_t line) {
    const harness::EmbeddedSource* source = harness::EmbeddedSource::find(file);
    if (source == nullptr || line == 0) return {};
    std::string_view text = source->text();
    for (std::size_t current = 1; current < line; ++current) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return {};
        text.remove_prefix(end + 1);
    }
    return text.substr(0, text.find('\n'));
}
