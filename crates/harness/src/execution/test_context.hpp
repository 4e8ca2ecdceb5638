#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "execution/captured_text.hpp"

namespace harness {

// What the threads of one running test share: its captured output, its first
// failure and its skip. What is recorded here stays, whatever the test's code
// does with the exception that carries it.
class TestContext {
public:
    TestContext(std::string_view name, bool capture_output) : name_(name), capturing_(capture_output) {}

    [[nodiscard]] const std::string& name() const noexcept { return name_; }

    // Appends to the captured output; false when the test captures nothing
    // or has ended, so that the bytes go elsewhere.
    [[nodiscard]] bool capture(std::string_view bytes);

    // Keeps the message of the test's first failure, also after a skip that the
    // test's code swallowed: a failure is never lost. False when the test has
    // ended and the failure belongs to no test.
    [[nodiscard]] bool record_failure(std::string_view message, std::string_view position = {});
    [[nodiscard]] std::optional<std::string> first_failure() const;
    // Where the first failure happened, "file:line:column", when a check told it.
    [[nodiscard]] std::optional<std::string> first_failure_position() const;

    // Keeps the reason of the test's first skip, unless it failed before;
    // false when the test has ended and the skip belongs to no test.
    [[nodiscard]] bool record_skip(std::string_view reason);
    [[nodiscard]] std::optional<std::string> skip_reason() const;

    // Ends the test: what its threads write or fail later belongs to no test.
    // Returns the captured output.
    [[nodiscard]] CapturedText finish();
    // Ends the test as the run stops without it: what its threads write or
    // fail later is dropped, so that it cannot break into the report.
    // Returns the captured output; none when the test had ended already.
    [[nodiscard]] std::optional<CapturedText> abandon();

private:
    // Sets `ending` (the failure or the skip) unless it is set or the test failed.
    [[nodiscard]] bool record_ending(std::optional<std::string>& ending, std::string_view text);

    const std::string name_;
    const bool capturing_;
    mutable std::mutex mutex_;
    bool finished_ = false;
    bool abandoned_ = false;
    CapturedText output_;
    std::optional<std::string> first_failure_;
    std::optional<std::string> first_failure_position_;
    std::optional<std::string> skip_reason_;
};

}  // namespace harness
