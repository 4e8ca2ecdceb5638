#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace harness {

// Creates (or empties) the file that the variable names, for a caller that
// reads its presence as a sign; when it cannot, the reason, naming both.
[[nodiscard]] std::optional<std::string> create_marker_file(std::string_view variable_name, const std::string& path);

}  // namespace harness
