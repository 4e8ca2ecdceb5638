#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace harness {

class TestContext;

namespace thread_detail {

// The test that the calling thread is part of, or null.
[[nodiscard]] std::shared_ptr<TestContext> current_test_context() noexcept;

// Runs `body(state)` on the calling thread as a part of `test`: its output is
// the test's, and a failed check or an exception that leaves it fails the
// test. Outside any test, such a failure fails the run.
void run_as_part_of(const std::shared_ptr<TestContext>& test, void (*body)(void*), void* state) noexcept;

}  // namespace thread_detail

// A thread that belongs to the test that starts it: what it writes through
// std::cout, std::cerr and std::clog goes into the test's captured output, and
// its failed checks, or an exception that leaves its function, fail the test
// without ending the process. Like std::jthread, it joins when it goes; a test
// should let it go, or join it, before it returns.
class thread {
public:
    template <class Function, class... Arguments>
        requires std::is_invocable_v<std::decay_t<Function>, std::decay_t<Arguments>...>
    explicit thread(Function&& function, Arguments&&... arguments)
        : thread_(&thread::run<std::decay_t<Function>, std::decay_t<Arguments>...>,
                  thread_detail::current_test_context(), std::forward<Function>(function),
                  std::forward<Arguments>(arguments)...) {}

    [[nodiscard]] bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }
    [[nodiscard]] std::thread::id get_id() const noexcept { return thread_.get_id(); }

private:
    template <class Function, class... Arguments>
    static void run(const std::shared_ptr<TestContext>& test, Function function, Arguments... arguments) {
        auto call = [&] { std::invoke(std::move(function), std::move(arguments)...); };
        thread_detail::run_as_part_of(
            test, [](void* state) { (*static_cast<decltype(call)*>(state))(); }, &call);
    }

    std::jthread thread_;
};

}  // namespace harness
