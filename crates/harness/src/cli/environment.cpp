/*
 * Reads process environment variables through the platform layer, in one form that requires valid
 * UTF-8 and one that passes any bytes through.
 */
#include "cli/environment.hpp"

#include "platform/platform.hpp"
#include "text/utf8.hpp"

namespace harness {

std::optional<std::string> process_variable(std::string_view name) {
    std::optional<std::string> value = platform::environment_variable(std::string(name).c_str());
    // To the caller, an ill-formed value looks the same as an unset one.
    if (value && !is_valid_utf8(*value)) return std::nullopt;
    return value;
}

std::optional<std::string> process_path_variable(std::string_view name) {
    return platform::environment_variable(std::string(name).c_str());
}

}  // namespace harness
