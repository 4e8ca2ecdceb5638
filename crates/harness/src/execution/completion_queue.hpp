#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <variant>

#include "execution/test_result.hpp"
#include "platform/platform.hpp"

namespace harness {

struct Completion {
    std::size_t index = 0;
    TestResult result;
};

// What the main thread learns next: a test that ended, or an alarm that stops the run.
using RunNews = std::variant<Completion, platform::Alarm>;

// Carries each finished test's result from its thread to the main thread,
// and an alarm from the thread that watches for them.
class CompletionQueue {
public:
    void push(Completion completion);
    // Comes before any completion still waiting.
    void push_alarm(const platform::Alarm& alarm);

    // The next news, waiting for it until the deadline, if any.
    [[nodiscard]] std::optional<RunNews> pop(std::optional<std::chrono::steady_clock::time_point> deadline);
    // The next completion, whatever alarm came, waiting for one until the deadline.
    [[nodiscard]] std::optional<Completion> take_completion(std::chrono::steady_clock::time_point deadline);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Completion> completions_;
    std::optional<platform::Alarm> alarm_;
};

}  // namespace harness
