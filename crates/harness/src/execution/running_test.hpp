#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace harness {

// The test that the calling thread runs, if any.
struct RunningTest {
    std::string_view name;
    // Threads are numbered in the order the runner starts them; the main
    // thread is 1.
    std::uint64_t thread_number;
    // Where the test's output goes; null when it goes to the console.
    std::string* captured_output;
};

[[nodiscard]] RunningTest* running_test() noexcept;

// Makes `test` the calling thread's running test for the scope's lifetime.
class RunningTestScope {
public:
    explicit RunningTestScope(RunningTest& test) noexcept;
    RunningTestScope(const RunningTestScope&) = delete;
    RunningTestScope& operator=(const RunningTestScope&) = delete;
    ~RunningTestScope();

private:
    RunningTest* previous_;
};

}  // namespace harness
