#pragma once

#include <string>
#include <string_view>

namespace harness {

// "\nthread '{name}' ({number}) {how}:\n{message}\n" for the calling thread's test.
[[nodiscard]] std::string stopped_test_report(std::string_view how, std::string_view message);

// After the process's first failed check, a hint on how to see backtraces;
// when the HARNESS_BACKTRACE variable is 1, the stack of the failed check
// instead, from the check's caller outwards.
void append_backtrace_or_hint(std::string& report);

// Writes a report to the calling thread's error output.
void write_stopped_test_report(std::string_view how, std::string_view message);

}  // namespace harness
