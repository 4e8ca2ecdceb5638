#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "execution/test_result.hpp"

namespace harness {

struct Completion {
    std::size_t index;
    TestResult result;
};

// Carries each finished test's result from its thread to the main thread.
class CompletionQueue {
public:
    void push(Completion completion);

    // The next completion, waiting for one until the deadline, if any.
    [[nodiscard]] std::optional<Completion> pop(std::optional<std::chrono::steady_clock::time_point> deadline);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Completion> completions_;
};

}  // namespace harness
