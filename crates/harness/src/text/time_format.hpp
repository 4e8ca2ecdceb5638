#pragma once

#include <chrono>
#include <string>

namespace harness {

// Seconds with exactly `decimals` decimals, rounded to nearest, then "s".
[[nodiscard]] std::string seconds_text(std::chrono::nanoseconds time, int decimals);

}  // namespace harness
