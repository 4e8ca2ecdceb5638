/*
 * Writes the console report in one of two ways. With names_at_start, test_start writes the name
 * and test_result holds the rest of the line; otherwise test_result writes the whole line. Held
 * text goes out ahead of the next write, so a run has to end with run_finish and a listing with
 * listing_finish, or their last lines would stay held.
 */
#include "reports/pretty_report.hpp"

#include <string>

#include "execution/runner.hpp"
#include "reports/console_text.hpp"
#include "reports/summary_text.hpp"

namespace harness {

// The seconds come from the runner's own constant, so the text follows when that changes.
void write_running_long(ReportStream& stream, const TestDescriptor& test) {
    stream.write("test " + test.name + " has been running for over " + std::to_string(running_long_after.count()) +
                 " seconds\n");
}

void PrettyReport::run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    ReportText out;
    append_run_start(out, test_count, shuffle_seed);
    stream_.write(out);
}

void PrettyReport::test_start(const TestDescriptor& test) {
    if (!options_.names_at_start) return;
    ReportText out;
    append_test_name(out, test);
    stream_.write(out);
}

void PrettyReport::test_running_long(const TestDescriptor& test) { write_running_long(stream_, test); }

void PrettyReport::test_result(const TestDescriptor& test, const TestResult& result) {
    ReportText out;
    if (!options_.names_at_start) append_test_name(out, test);
    append_result(out, test, result, options_.time);
    if (options_.names_at_start) {
        // Tests run one at a time, so the next test's name or the summary
        // follows at once, and one write carries both.
        stream_.hold(out);
    } else {
        stream_.write(out);
    }
}

bool PrettyReport::run_finish(const RunTally& tally) {
    // The blocks are held behind the last result, so the summary's write sends result, blocks and
    // summary in that order.
    write_results_blocks(stream_.holding_sink(), tally, options_.show_output, BlockStyle::pretty);
    ReportText out;
    append_summary(out, tally);
    stream_.write(out);
    return tally.succeeded();
}

void hold_listed(ReportStream& stream, const TestDescriptor& test) {
    stream.hold(test.name);
    stream.hold(": test\n");
}

void PrettyReport::test_listed(const TestDescriptor& test) {
    hold_listed(stream_, test);
    ++listed_;
}

// An empty listing gets the count line alone, as there are no names to set it apart from.
void PrettyReport::listing_finish() {
    // Nothing here is a benchmark.
    std::string out = listed_ > 0 ? "\n" : "";
    out += counted(listed_, "test") + ", " + counted(0, "benchmark") + "\n";
    stream_.write(out);
}

}  // namespace harness
