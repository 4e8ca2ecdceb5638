/*
 * Passes results and alarms between threads under one mutex and one condition variable. Pushers
 * change the state under the lock and notify after releasing it; readers wait on a predicate, so
 * news that came before the wait is not missed.
 */
#include "execution/completion_queue.hpp"

#include <utility>

namespace harness {

void CompletionQueue::push(Completion completion) {
    {
        const std::lock_guard lock(mutex_);
        completions_.push_back(std::move(completion));
    }
    arrived_.notify_one();
}

void CompletionQueue::push_alarm(const platform::Alarm& alarm) {
    {
        const std::lock_guard lock(mutex_);
        alarm_ = alarm;
    }
    arrived_.notify_one();
}

std::optional<RunNews> CompletionQueue::pop(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return alarm_.has_value() || !completions_.empty(); };
    if (deadline) {
        if (!arrived_.wait_until(lock, *deadline, ready)) return std::nullopt;
    } else {
        arrived_.wait(lock, ready);
    }
    // The alarm is copied out but stays set, so each later pop returns an alarm at once;
    // completions still queued are then reached through take_completion.
    if (alarm_) return RunNews{*alarm_};
    Completion completion = std::move(completions_.front());
    completions_.pop_front();
    return RunNews{std::move(completion)};
}

std::optional<Completion> CompletionQueue::take_completion(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_until(lock, deadline, [this] { return !completions_.empty(); })) return std::nullopt;
    Completion completion = std::move(completions_.front());
    completions_.pop_front();
    return completion;
}

}  // namespace harness
