#pragma once

#include <span>
#include <string>
#include <variant>

#include "execution/relay_message.hpp"
#include "execution/run_events.hpp"
#include "harness/test_descriptor.hpp"
#include "platform/platform.hpp"

namespace harness {

// How the fresh process's run ended: whether something beyond its tests'
// results failed it, and whether it was stopped (by an interrupt or the
// run's time limit) before its tests had all ended.
struct RelayOutcome {
    bool failed_beyond_results = false;
    bool stopped = false;
};

// The tests that a crash left unfinished, run on in a fresh process of this
// program, which tells how they end; they are raised here as events, as if
// this process had run them.
class FreshProcessRun {
public:
    // Starts the process in `folder`; the system's description of the error
    // where it cannot be started.
    [[nodiscard]] static std::variant<FreshProcessRun, std::string> start(const Continuation& continuation,
                                                                          const std::string& folder);

    // Raises on `into` what the process tells (a test's start, its running
    // long, its result or that it was not run; never the run's start or
    // finish), until the process ends. A test that it started and never told
    // the end of fails with a note, and one that it never reached is not run.
    [[nodiscard]] RelayOutcome relay(std::span<const TestDescriptor> table, RunEvents& into);

private:
    FreshProcessRun(Continuation continuation, platform::FreshProcess process) noexcept
        : continuation_(std::move(continuation)), process_(process) {}

    Continuation continuation_;
    platform::FreshProcess process_;
};

}  // namespace harness
