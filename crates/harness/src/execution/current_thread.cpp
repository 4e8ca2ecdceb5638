/*
 * Keeps, for each thread, the test it belongs to and the identity it reports under, and routes
 * failures and skips by them. A ThreadScope installs both, along with a mark that alarms carry,
 * and puts the earlier ones back when it ends. What no test accepts sets a process-wide flag
 * instead, which is cleared as it is read.
 */
#include "execution/current_thread.hpp"

#include <atomic>
#include <utility>

namespace harness {

namespace {

constexpr std::uint64_t main_thread_number = 1;

// Thread-local objects are all trivially destructible: MinGW-w64 runs the
// destructors of others at thread exit in an order that can crash.
// The test is owned by the ThreadScope that set it.
constinit thread_local const std::shared_ptr<TestContext>* thread_test = nullptr;
// Number 0: not numbered yet.
constinit thread_local ThreadIdentity thread_identity{unnamed_thread, 0};

std::atomic<std::uint64_t> next_thread_number{main_thread_number + 1};
std::atomic<bool> failure_outside_tests{false};

}  // namespace

TestContext* current_test() noexcept { return thread_test != nullptr ? thread_test->get() : nullptr; }

std::shared_ptr<TestContext> current_test_shared() noexcept { return thread_test != nullptr ? *thread_test : nullptr; }

// The number is taken on the first call and kept, so a thread that never asks uses none up.
ThreadIdentity current_thread() noexcept {
    if (thread_identity.number == 0) thread_identity.number = take_thread_number();
    return thread_identity;
}

// Relaxed order is enough: the counter only has to give distinct numbers, and no other data is
// published through it.
std::uint64_t take_thread_number() noexcept { return next_thread_number.fetch_add(1, std::memory_order_relaxed); }

void begin_run(std::uint64_t first_number) noexcept {
    next_thread_number.store(first_number, std::memory_order_relaxed);
    thread_identity = {"main", main_thread_number};
}

void record_failure(std::string_view message, std::string_view position) {
    // The test itself may refuse the record by returning false; the failure then falls through to
    // the flag.
    if (TestContext* test = current_test(); test != nullptr && test->record_failure(message, position)) return;
    failure_outside_tests.store(true, std::memory_order_relaxed);
}

bool record_skip(std::string_view reason) {
    if (TestContext* test = current_test(); test != nullptr && test->record_skip(reason)) return true;
    failure_outside_tests.store(true, std::memory_order_relaxed);
    return false;
}

bool take_failure_outside_tests() noexcept { return failure_outside_tests.exchange(false, std::memory_order_relaxed); }

const ThreadRecord* raising_thread(const platform::Alarm& alarm) noexcept {
    const auto* record = static_cast<const ThreadRecord*>(alarm.mark);
    return record != nullptr && record->test != nullptr ? record : nullptr;
}

// The test is moved into test_ first, so the record reads its pointer from there and not from the
// emptied parameter. The thread then points at members of this object, which must therefore stay
// in place and end on the same thread, inner scopes before outer ones.
ThreadScope::ThreadScope(std::shared_ptr<TestContext> test, ThreadIdentity identity) noexcept
    : test_(std::move(test)),
      record_{test_.get(), identity},
      previous_test_(std::exchange(thread_test, &test_)),
      previous_identity_(std::exchange(thread_identity, identity)),
      previous_mark_(platform::thread_mark()) {
    platform::mark_thread(&record_);
}

ThreadScope::~ThreadScope() {
    // The mark goes back before record_ is destroyed, so that no later alarm carries a dangling
    // pointer.
    platform::mark_thread(previous_mark_);
    thread_test = previous_test_;
    thread_identity = previous_identity_;
}

}  // namespace harness
