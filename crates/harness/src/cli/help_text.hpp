#pragma once

#include <string>
#include <string_view>

namespace harness {

// The help screen for the program named `program`.
[[nodiscard]] std::string help_text(std::string_view program);

}  // namespace harness
