/*
 * Reports a run or a listing as JSON lines through a stream that it borrows, so the stream must
 * outlive the writer. The run's totals come from the tally, while a listing's are counted here.
 */
#pragma once

#include "reports/report_stream.hpp"
#include "reports/report_writer.hpp"

namespace harness {

// One JSON object per line and event, written as the event happens.
class JsonReport final : public ReportWriter {
public:
    JsonReport(ReportStream& stream, bool show_output) : stream_(stream), show_output_(show_output) {}

    void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void test_start(const TestDescriptor& test) override;
    void test_running_long(const TestDescriptor& test) override;
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    bool run_finish(const RunTally& tally) override;
    void listing_start() override;
    void test_listed(const TestDescriptor& test) override;
    void listing_finish() override;

private:
    ReportStream& stream_;
    bool show_output_;
    // Raised by test_listed and read by listing_finish; nothing sets them back, so a second
    // listing would add to the first.
    std::size_t listed_ = 0;
    std::size_t listed_ignored_ = 0;
};

}  // namespace harness
