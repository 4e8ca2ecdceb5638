#pragma once

#include <string>
#include <string_view>

namespace harness {

// "\nthread '{name}' ({number}) {how}:\n{message}\n" for the calling thread.
[[nodiscard]] std::string stopped_test_report(std::string_view how, std::string_view message);

// Writes a report to the calling thread's error output.
void write_stopped_test_report(std::string_view how, std::string_view message);

// Inside a handler, what the exception being handled says of itself; an
// exception that cannot say is described as such.
[[nodiscard]] std::string handled_exception_message();

}  // namespace harness
