#pragma once

#include <string>

namespace harness {

// Whether failed checks show their stacks (HARNESS_BACKTRACE=1), as the run
// read it at its start: tests may change the environment while they run.
void show_backtraces(bool on) noexcept;

// After the process's first failed check, a hint on how to see backtraces;
// when they are shown, the stack of the failed check instead, from the
// check's caller outwards.
void append_backtrace_or_hint(std::string& report);

}  // namespace harness
