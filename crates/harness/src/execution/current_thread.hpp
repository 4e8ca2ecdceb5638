#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "execution/test_context.hpp"
#include "platform/platform.hpp"

namespace harness {

// How reports name a thread: "main" (1) for the thread that runs the tests,
// the test's name for a test's own thread, else "<unnamed>"; numbers count
// from 2 in the order the threads are first numbered.
struct ThreadIdentity {
    std::string_view name;
    std::uint64_t number;
};

inline constexpr std::string_view unnamed_thread = "<unnamed>";

// The test that the calling thread is part of (its own thread, or one that it
// started through harness::thread), or null.
[[nodiscard]] TestContext* current_test() noexcept;
[[nodiscard]] std::shared_ptr<TestContext> current_test_shared() noexcept;

// The calling thread's identity; a thread that has none is numbered now.
[[nodiscard]] ThreadIdentity current_thread() noexcept;

[[nodiscard]] std::uint64_t take_thread_number() noexcept;

// A run starts: thread numbers start again at `first_number` (2 but where a
// run goes on from another process), and the calling thread becomes "main" (1).
void begin_run(std::uint64_t first_number = 2) noexcept;

// Records a failure against the calling thread's test; on a thread of no test,
// or after its test ended, the run fails instead.
void record_failure(std::string_view message, std::string_view position = {});
// Records a skip against the calling thread's test; on a thread of no test, or
// after its test ended, the run fails instead, and the result is false.
[[nodiscard]] bool record_skip(std::string_view reason);
// Whether a failure outside tests was recorded since this was last asked: a
// run asks as it ends, so one that failed before the run (in main, say) fails
// the run too, and the next run starts without it.
[[nodiscard]] bool take_failure_outside_tests() noexcept;

// Who a thread is and which test it is part of, as the alarms raised on it
// tell through their mark.
struct ThreadRecord {
    TestContext* test = nullptr;
    ThreadIdentity identity;
};

// The record of the thread that an alarm was raised on; null for a thread of
// no test.
[[nodiscard]] const ThreadRecord* raising_thread(const platform::Alarm& alarm) noexcept;

// Makes the calling thread part of `test` (which may be null) under this
// identity for the scope's lifetime.
class ThreadScope {
public:
    ThreadScope(std::shared_ptr<TestContext> test, ThreadIdentity identity) noexcept;
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;
    ~ThreadScope();

private:
    std::shared_ptr<TestContext> test_;
    ThreadRecord record_;
    const std::shared_ptr<TestContext>* previous_test_;
    ThreadIdentity previous_identity_;
    const void* previous_mark_;
};

}  // namespace harness
