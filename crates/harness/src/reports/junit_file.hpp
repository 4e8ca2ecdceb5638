#pragma once

#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "reports/junit_report.hpp"
#include "reports/report_stream.hpp"
#include "reports/report_writer.hpp"

namespace harness {

// The run's JUnit document in a file, whatever the console's format. It is
// written into a file beside the path, which takes the path's name only once
// the document is whole, so that nothing half-written ever stands there.
class JunitFile final : public ReportWriter {
public:
    // Throws ReportWriteError, naming the path, when the file cannot be
    // created. The document's suite is named `suite_name`.
    JunitFile(const std::string& path, bool show_output, std::string suite_name);
    JunitFile(const JunitFile&) = delete;
    JunitFile& operator=(const JunitFile&) = delete;
    ~JunitFile() override;

    void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void test_start(const TestDescriptor& test) override { report_.test_start(test); }
    void test_running_long(const TestDescriptor& test) override { report_.test_running_long(test); }
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    void test_not_run(const TestDescriptor& test, std::string_view reason) override {
        report_.test_not_run(test, reason);
    }
    // Throws ReportWriteError when the document cannot be written or named.
    bool run_finish(const RunTally& tally) override;
    void listing_start() override {}
    void test_listed(const TestDescriptor&) override {}
    void listing_finish() override {}

private:
    void close() noexcept;
    template <class Write>
    void naming_the_path(Write write);

    // The path as given, which errors name, and as it stands from the folder
    // that the run started in, which a test's change of folder leaves alone.
    std::string path_;
    std::string fixed_path_;
    std::string partial_path_;
    std::optional<platform::FileHandle> file_;
    ReportStream stream_;
    JunitReport report_;
};

}  // namespace harness
