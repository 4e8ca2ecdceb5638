#pragma once

#include <string>
#include <utility>

namespace harness {

// Carries a failed check from the test body to the runner. It does not derive
// from std::exception, so a test's own handlers of standard exceptions let it
// pass.
class CheckFailure {
public:
    explicit CheckFailure(std::string message) : message_(std::move(message)) {}
    [[nodiscard]] const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

}  // namespace harness
