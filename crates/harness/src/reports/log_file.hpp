#pragma once

#include <string>

#include "platform/platform.hpp"
#include "reports/report_writer.hpp"

namespace harness {

// One line per result, or per listed test, in a file created (or emptied)
// before the run or the listing starts.
class LogFile final : public ReportWriter {
public:
    // Throws ReportWriteError when the file cannot be created.
    explicit LogFile(const std::string& path);
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() override;

    void run_start(std::size_t, std::optional<std::uint64_t>) override {}
    void test_start(const TestDescriptor&) override {}
    void test_running_long(const TestDescriptor&) override {}
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    bool run_finish(const RunTally& tally) override { return tally.succeeded(); }
    void listing_start() override {}
    void test_listed(const TestDescriptor& test) override;
    void listing_finish() override {}

private:
    void write(const std::string& line);

    platform::FileHandle file_;
};

}  // namespace harness
