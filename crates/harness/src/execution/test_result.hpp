#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "execution/captured_text.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

enum class ResultKind { ok, failed, failed_time_limit, ignored };

struct TestResult {
    ResultKind kind = ResultKind::ok;
    CapturedText captured_output;
    // Present when run times are reported.
    std::optional<std::chrono::nanoseconds> exec_time;
    // How long the test ran, measured always, for the JUnit file.
    std::chrono::nanoseconds duration{0};
    // What failed a failed test: its first failure's message, or the note
    // that the harness wrote of it.
    std::optional<std::string> failure_message;
    // Where the check that failed it stands, "file:line:column".
    std::optional<std::string> failure_position;
    // The reason of a test that skipped itself.
    std::optional<std::string> skip_reason;
    // A failed test ran out of time: its own limit, or the run's.
    bool timed_out = false;
};

// What the reports show beside an ignored result: the reason of its skip, else
// the test's own ignore message.
[[nodiscard]] inline const std::optional<std::string>& ignore_message_of(const TestDescriptor& test,
                                                                         const TestResult& result) noexcept {
    return result.skip_reason ? result.skip_reason : test.ignore_message;
}

}  // namespace harness
