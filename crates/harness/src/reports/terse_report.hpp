#pragma once

#include <optional>
#include <string>
#include <utility>

#include "reports/pretty_report.hpp"
#include "reports/report_stream.hpp"
#include "reports/report_writer.hpp"

namespace harness {

// One character per passing or ignored test, a line of its own per failed one.
class TerseReport final : public ReportWriter {
public:
    TerseReport(ReportStream& stream, ConsoleReportOptions options) : stream_(stream), options_(options) {}

    void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void test_start(const TestDescriptor&) override {}
    void test_running_long(const TestDescriptor& test) override;
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    bool run_finish(const RunTally& tally) override;
    void listing_start() override {}
    void test_listed(const TestDescriptor& test) override;
    void listing_finish() override { stream_.write_held(); }

private:
    void append_progress(ReportText& out);

    ReportStream& stream_;
    ConsoleReportOptions options_;
    std::size_t total_ = 0;
    std::size_t written_ = 0;
    std::size_t column_ = 0;
    // The name and message of the last ignored test that has a message.
    std::optional<std::pair<std::string, std::string>> ignored_with_message_;
};

}  // namespace harness
