#pragma once

#include <string>

namespace harness {

// After the process's first failed check, a hint on how to see backtraces;
// when the HARNESS_BACKTRACE variable is 1, the stack of the failed check
// instead, from the check's caller outwards.
void append_backtrace_or_hint(std::string& report);

}  // namespace harness
