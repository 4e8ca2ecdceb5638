#pragma once

#include <string_view>

namespace harness {

// Ends the running test as ignored, with `reason` shown as its ignore message.
// The skip is recorded before it unwinds, so that code under test that catches
// everything cannot undo it; a failure, before or after it, still fails the test.
// Called on a thread that belongs to no test, it fails the run.
[[noreturn]] void skip(std::string_view reason);

}  // namespace harness
