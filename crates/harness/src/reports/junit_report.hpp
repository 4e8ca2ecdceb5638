#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reports/pretty_report.hpp"
#include "reports/report_stream.hpp"
#include "reports/report_writer.hpp"

namespace harness {

// One JUnit XML document on one line: the declaration at run start, the rest
// at run finish. Every result has its test case, an ignored one too, so that
// consumers that count test cases agree with the suite's counts. A listing is
// the pretty one.
//
// Given a suite name, it is the document for CI tools (the JUnit file): the
// suite is named so and every time is the real one, each test case tells its
// test's file and line where they are known, a skip's reason stands in its
// `message`, and text is plain character data with its line ends as they are.
class JunitReport final : public ReportWriter {
public:
    JunitReport(ReportStream& stream, bool show_output, std::optional<std::string> suite_name = std::nullopt)
        : stream_(stream), show_output_(show_output), suite_name_(std::move(suite_name)), listing_(stream, {}) {}

    void run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void test_start(const TestDescriptor&) override {}
    void test_running_long(const TestDescriptor&) override {}
    void test_result(const TestDescriptor& test, const TestResult& result) override;
    // A skipped test case, which the suite counts as skipped.
    void test_not_run(const TestDescriptor& test, std::string_view reason) override;
    bool run_finish(const RunTally& tally) override;
    void listing_start() override { listing_.listing_start(); }
    void test_listed(const TestDescriptor& test) override { listing_.test_listed(test); }
    void listing_finish() override { listing_.listing_finish(); }

private:
    // What a result's test case needs but its output, which the tally keeps.
    struct StoredResult {
        std::string class_name;
        std::string case_name;
        ResultKind kind;
        std::chrono::nanoseconds time;
        // Where the test is declared; an empty file where that is not known.
        std::string file;
        std::size_t line;
        // What failed a failed test, or why an ignored one was not run.
        std::optional<std::string> message;
        // Where a failed test failed, "file:line:column", or its own place.
        std::optional<std::string> failure_position;
        bool timed_out = false;
    };

    ReportStream& stream_;
    bool show_output_;
    std::optional<std::string> suite_name_;
    PrettyReport listing_;
    std::vector<StoredResult> results_;
    std::size_t not_run_ = 0;
};

// The JUnit class and case of a test. Integration and doc tests are classed
// by their kind; a unit or unknown test named with "::" is classed by what
// precedes the last "::" outside <...>, else by its kind.
struct JunitName {
    std::string class_name;
    std::string case_name;
};
[[nodiscard]] JunitName junit_name(const TestDescriptor& test);

}  // namespace harness
