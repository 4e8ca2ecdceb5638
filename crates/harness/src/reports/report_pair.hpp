#pragma once

#include "reports/report_writer.hpp"

namespace harness {

// Hands every event to the main report, then to the one beside it (a log
// file, a report file), but the run's finish, which goes to the one beside it
// first: it is complete by the time the main report's summary shows.
class ReportPair final : public ReportWriter {
public:
    ReportPair(ReportWriter& main, ReportWriter& beside) : main_(main), beside_(beside) {}

    void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void test_start(const TestDescriptor& test) override;
    void test_running_long(const TestDescriptor& test) override;
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    void test_not_run(const TestDescriptor& test, std::string_view reason) override;
    // The main report's verdict.
    bool run_finish(const RunTally& tally) override;
    void listing_start() override;
    void test_listed(const TestDescriptor& test) override;
    void listing_finish() override;

private:
    ReportWriter& main_;
    ReportWriter& beside_;
};

}  // namespace harness
