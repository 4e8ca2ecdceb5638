#pragma once

#include "report_stream.hpp"
#include "report_writer.hpp"

namespace harness {

struct PrettyReportOptions {
    // With one thread the name is written as the test starts, and the result
    // completes the line; otherwise both are written when the result comes.
    bool names_at_start = true;
    bool show_output = false;
};

// One line per test.
class PrettyReport final : public ReportWriter {
public:
    PrettyReport(ReportStream& stream, PrettyReportOptions options) : stream_(stream), options_(options) {}

    void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void test_start(const TestDescriptor& test) override;
    void test_running_long(const TestDescriptor& test) override;
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    bool run_finish(const RunTally& tally) override;

private:
    ReportStream& stream_;
    PrettyReportOptions options_;
};

}  // namespace harness
