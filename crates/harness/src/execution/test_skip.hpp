#pragma once

namespace harness {

// Unwinds a test body from harness::skip, which has recorded the skip already.
// Like CheckFailure, it does not derive from std::exception, so that a test's
// own handlers of standard exceptions let it pass.
class TestSkip {};

}  // namespace harness
