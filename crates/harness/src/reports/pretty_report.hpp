#pragma once

#include <optional>

#include "cli/run_options.hpp"
#include "reports/report_stream.hpp"
#include "reports/report_writer.hpp"

namespace harness {

struct ConsoleReportOptions {
    // With one thread the name is written as the test starts, and the result
    // completes the line; otherwise both are written when the result comes.
    bool names_at_start = true;
    bool show_output = false;
    // The thresholds that colour the times, when times are reported.
    std::optional<TimeOptions> time;
};

// One line per test.
class PrettyReport final : public ReportWriter {
public:
    PrettyReport(ReportStream& stream, ConsoleReportOptions options) : stream_(stream), options_(options) {}

    void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void test_start(const TestDescriptor& test) override;
    void test_running_long(const TestDescriptor& test) override;
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    bool run_finish(const RunTally& tally) override;
    void listing_start() override {}
    void test_listed(const TestDescriptor& test) override;
    void listing_finish() override;

private:
    ReportStream& stream_;
    ConsoleReportOptions options_;
    std::size_t listed_ = 0;
};

// "test {name} has been running for over 60 seconds\n", as both console
// formats tell it.
void write_running_long(ReportStream& stream, const TestDescriptor& test);

// "{name}: test\n", as both console formats list a test, held for the
// listing's last line.
void hold_listed(ReportStream& stream, const TestDescriptor& test);

}  // namespace harness
