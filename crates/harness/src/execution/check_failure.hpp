#pragma once

namespace harness {

// Unwinds a test body from a failed check, which has recorded the failure
// already. It does not derive from std::exception, so that a test's own
// handlers of standard exceptions let it pass.
class CheckFailure {};

}  // namespace harness
