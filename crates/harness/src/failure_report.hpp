#pragma once

#include <string_view>

namespace harness {

// Writes to the calling thread's error output the report of a test that
// stopped: "\nthread '{name}' ({number}) {how}:\n{message}\n", followed by the
// backtrace hint after the process's first report, or by the stack backtrace
// when the HARNESS_BACKTRACE variable is 1.
void report_stopped_test(std::string_view how, std::string_view message);

}  // namespace harness
