#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "execution/run_events.hpp"
#include "execution/test_execution.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

// How long a test runs before a run of several threads tells of it, once.
inline constexpr std::chrono::seconds running_long_after{60};

struct RunSettings {
    // How many tests may run at once; at least 1.
    std::size_t threads = 1;
    // When off, every test is reported as ignored and none runs.
    bool run_tests = true;
    bool fail_fast = false;
    // Whether the summary shows passing tests' output, and so needs them kept.
    bool show_output = false;
    std::chrono::nanoseconds running_long_after = harness::running_long_after;
    // A test still running after this long times out, and the run stops.
    std::optional<std::chrono::nanoseconds> test_timeout;
    // The tests still running this long after the run started time out, and
    // the run stops.
    std::optional<std::chrono::nanoseconds> run_time_limit;
    // Shown at run start when the order was shuffled.
    std::optional<std::uint64_t> shuffle_seed;
    // The status that the process ends with when an alarm stops the run and
    // the report cannot be finished.
    int stopped_status = 1;
    // Whether the caller ends the process after a stopped run, as the run
    // entry does: the run then makes sure that it ends.
    bool ends_process_when_stopped = false;
    ExecutionSettings execution;
};

struct RunOutcome {
    // No test failed, and nothing else failed the run.
    bool succeeded;
    // With fail fast, tests still running after the first failure is reported
    // are abandoned, and so are those that an alarm (a crash, an interrupt,
    // exit()) or a time limit stops: the caller must then end the process
    // without unwinding, while the descriptors and the streams they write to
    // still exist.
    bool tests_abandoned;
    // An alarm or a time limit stopped the run before its tests had all ended.
    bool stopped;
};

// Runs the kept tests in their order, each on a new thread of its own named
// after it, and raises the run's events on `events` from the calling thread.
RunOutcome run_tests(const std::vector<const TestDescriptor*>& tests, std::size_t filtered_out,
                     const RunSettings& settings, RunEvents& events);

}  // namespace harness
