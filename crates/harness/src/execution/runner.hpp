#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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
    // A test still running after this long fails and is left running.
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
    // The number that the run's first test thread takes.
    std::uint64_t first_thread_number = 2;
    // Where a crash, exit() or std::terminate on a test's thread lets the run
    // go on in a fresh process of this program, from `folder`, with the tests
    // that had not finished; `table` holds the run's tests. Absent, it stops
    // the run.
    struct FreshProcess {
        std::span<const TestDescriptor> table;
        std::string folder;
    };
    std::optional<FreshProcess> fresh_process;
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
    // An alarm or the run's time limit stopped the run before its tests had
    // all ended (a run that went on in a fresh process was not stopped).
    bool stopped;
};

// Runs the kept tests in their order, each on a new thread of its own named
// after it, and raises the run's events on `events` from the calling thread.
RunOutcome run_tests(const std::vector<const TestDescriptor*>& tests, std::size_t filtered_out,
                     const RunSettings& settings, RunEvents& events);

}  // namespace harness
