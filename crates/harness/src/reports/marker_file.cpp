/*
 * Leaves an empty file at a path by creating it and closing it at once, and returns a failure as
 * text instead of throwing.
 */
#include "reports/marker_file.hpp"

#include <variant>

#include "platform/platform.hpp"

namespace harness {

std::optional<std::string> create_marker_file(std::string_view variable_name, const std::string& path) {
    auto file = platform::create_file(path);
    if (auto* error = std::get_if<std::string>(&file)) {
        return "cannot create " + std::string(variable_name) + " `" + path + "`: " + *error;
    }
    platform::close_file(std::get<platform::FileHandle>(file));
    return std::nullopt;
}

}  // namespace harness
