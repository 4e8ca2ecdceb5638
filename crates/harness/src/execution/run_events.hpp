#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "execution/run_tally.hpp"
#include "execution/test_result.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

// What a run tells as it goes. Only the runner's main thread raises them, in
// the order they happen; the reports are what listens.
class RunEvents {
public:
    virtual ~RunEvents() = default;

    virtual void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) = 0;
    virtual void test_start(const TestDescriptor& test) = 0;
    virtual void test_running_long(const TestDescriptor& test) = 0;
    virtual void test_result(const TestDescriptor& test, const TestResult& result) = 0;
    // A selected test that a stopped run never started, and why; only the
    // JUnit document, which dashboards read for every test, tells of it.
    virtual void test_not_run(const TestDescriptor& /*test*/, std::string_view /*reason*/) {}
    // Whether the run succeeded: no test failed.
    virtual bool run_finish(const RunTally& tally) = 0;

protected:
    RunEvents() = default;
    RunEvents(const RunEvents&) = default;
    RunEvents& operator=(const RunEvents&) = default;
    RunEvents(RunEvents&&) = default;
    RunEvents& operator=(RunEvents&&) = default;
};

}  // namespace harness
