#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "execution/run_tally.hpp"
#include "execution/test_result.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

// Formats the events of a run or a listing. Only the runner's main thread calls it, in the
// order the events happen.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    virtual void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) = 0;
    virtual void test_start(const TestDescriptor& test) = 0;
    virtual void test_running_long(const TestDescriptor& test) = 0;
    virtual void test_result(const TestDescriptor& test, const TestResult& result) = 0;
    // Whether the run succeeded: no test failed.
    virtual bool run_finish(const RunTally& tally) = 0;

    virtual void listing_start() = 0;
    virtual void test_listed(const TestDescriptor& test) = 0;
    virtual void listing_finish() = 0;

protected:
    ReportWriter() = default;
    ReportWriter(const ReportWriter&) = default;
    ReportWriter& operator=(const ReportWriter&) = default;
    ReportWriter(ReportWriter&&) = default;
    ReportWriter& operator=(ReportWriter&&) = default;
};

}  // namespace harness
