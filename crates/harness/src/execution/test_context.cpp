/*
 * Collects a test's output, first failure and skip reason under one mutex until finish or abandon
 * closes it. After finish, writes are refused with false; after abandon they return true but are
 * dropped.
 */
#include "execution/test_context.hpp"

#include <utility>

namespace harness {

bool TestContext::capture(std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    // Tested before finished_, which abandon sets too: in the other order an abandoned test's late
    // output would return false.
    if (abandoned_) return true;
    if (!capturing_ || finished_) return false;
    output_.append(bytes);
    return true;
}

bool TestContext::record_ending(std::optional<std::string>& ending, std::string_view text) {
    const std::lock_guard lock(mutex_);
    if (abandoned_) return true;
    if (finished_) return false;
    // The first text stays, and after a failure a skip is dropped, though the call still returns
    // true.
    if (!first_failure_ && !ending) ending.emplace(text);
    return true;
}

bool TestContext::record_failure(std::string_view message, std::string_view position) {
    const std::lock_guard lock(mutex_);
    if (abandoned_) return true;
    if (finished_) return false;
    // A failure outweighs a skip that came before it.
    if (!first_failure_) {
        // Later failures change neither field, so message and position come from the same failure.
        first_failure_.emplace(message);
        if (!position.empty()) first_failure_position_.emplace(position);
    }
    return true;
}

std::optional<std::string> TestContext::first_failure() const {
    const std::lock_guard lock(mutex_);
    return first_failure_;
}

std::optional<std::string> TestContext::first_failure_position() const {
    const std::lock_guard lock(mutex_);
    return first_failure_position_;
}

bool TestContext::record_skip(std::string_view reason) { return record_ending(skip_reason_, reason); }

std::optional<std::string> TestContext::skip_reason() const {
    const std::lock_guard lock(mutex_);
    return skip_reason_;
}

CapturedText TestContext::finish() {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    return std::move(output_);
}

std::optional<CapturedText> TestContext::abandon() {
    const std::lock_guard lock(mutex_);
    // After finish the output has already been moved out, so the test stays finished and is not
    // marked abandoned.
    if (finished_) return std::nullopt;
    finished_ = true;
    abandoned_ = true;
    return std::move(output_);
}

}  // namespace harness
