#pragma once

#include <span>
#include <string>

#include "execution/relay_message.hpp"
#include "platform/platform.hpp"
#include "reports/report_writer.hpp"

namespace harness {

// The report of a fresh process that goes on with a run: each event as a
// message on the channel to the process that started it, which reports them.
// Tests are named by their place in `table`, which the events' tests are part of.
class RelayReport final : public ReportWriter {
public:
    RelayReport(platform::FileHandle channel, std::span<const TestDescriptor> table)
        : channel_(channel), table_(table) {}

    void run_start(std::size_t, std::optional<std::uint64_t>) override {}
    void test_start(const TestDescriptor& test) override;
    void test_running_long(const TestDescriptor& test) override;
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    void test_not_run(const TestDescriptor& test, std::string_view reason) override;
    // Keeps what the finish tells; finish sends it, once the caller knows
    // whether the run was stopped.
    bool run_finish(const RunTally& tally) override;
    // Throws ReportWriteError, as every event, when the channel takes no more.
    void finish(bool stopped);
    void listing_start() override {}
    void test_listed(const TestDescriptor&) override {}
    void listing_finish() override {}

private:
    [[nodiscard]] std::size_t index_of(const TestDescriptor& test) const noexcept {
        return static_cast<std::size_t>(&test - table_.data());
    }
    void send(const RelayMessage& message);

    platform::FileHandle channel_;
    std::span<const TestDescriptor> table_;
    std::string out_;
    bool failed_beyond_results_ = false;
};

}  // namespace harness
