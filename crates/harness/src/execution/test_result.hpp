#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "execution/captured_text.hpp"

namespace harness {

enum class ResultKind { ok, failed, failed_time_limit, ignored };

struct TestResult {
    ResultKind kind = ResultKind::ok;
    CapturedText captured_output;
    // Present when run times are reported.
    std::optional<std::chrono::nanoseconds> exec_time;
};

}  // namespace harness
