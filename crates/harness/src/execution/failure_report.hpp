#pragma once

#include <string>
#include <string_view>

namespace harness {

// "\nthread '{name}' ({number}) {how}:\n{message}\n" for the calling thread's test.
[[nodiscard]] std::string stopped_test_report(std::string_view how, std::string_view message);

// Writes a report to the calling thread's error output.
void write_stopped_test_report(std::string_view how, std::string_view message);

}  // namespace harness
