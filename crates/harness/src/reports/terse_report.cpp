/*
 * Writes a run as rows of single characters, closing full rows with a progress count and giving a
 * result other than ok or ignored a line of its own. written_ counts the results shown so far and
 * column_ the characters in the open row; run_start must set total_ before the first result.
 * run_finish holds the result blocks and then writes the summary behind them.
 */
#include "reports/terse_report.hpp"

#include "reports/console_text.hpp"
#include "reports/summary_text.hpp"

namespace harness {

namespace {

// At most this many result characters stand on one line.
constexpr std::size_t line_length = 88;

}  // namespace

void TerseReport::append_progress(ReportText& out) {
    out += " " + std::to_string(written_) + "/" + std::to_string(total_) + "\n";
    column_ = 0;
}

void TerseReport::run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    total_ = test_count;
    ReportText out;
    append_run_start(out, test_count, shuffle_seed);
    stream_.write(out);
}

void TerseReport::test_running_long(const TestDescriptor& test) { write_running_long(stream_, test); }

void TerseReport::test_result(const TestDescriptor& test, const TestResult& result) {
    ReportText out;
    if (result.kind == ResultKind::ok || result.kind == ResultKind::ignored) {
        out += result.kind == ResultKind::ok ? '.' : 'i';
        ++written_;
        ++column_;
        // column_ already counts this character, so a row closes after 87: with 200 passing tests
        // the first ends in " 87/200".
        if (column_ % line_length == line_length - 1) append_progress(out);
        if (const std::optional<std::string>& message = ignore_message_of(test, result);
            result.kind == ResultKind::ignored && message) {
            ignored_with_message_.emplace(test.name, *message);
        }
    } else {
        // Ends an open row before the failure is counted: five dots of 20 tests give "..... 5/20",
        // then the failed test's line.
        if (column_ != 0) append_progress(out);
        ++written_;
        out += test.name;
        out += " --- ";
        out.colored("FAILED", Color::red);
        out += '\n';
    }
    stream_.write(out);
}

bool TerseReport::run_finish(const RunTally& tally) {
    // Blocks and summary both start with a newline, which ends a row still open.
    write_results_blocks(stream_.holding_sink(), tally, options_.show_output, BlockStyle::terse);
    ReportText out;
    append_summary(out, tally);
    if (total_ == 1 && tally.ignored == 1 && ignored_with_message_) {
        out += "test: " + ignored_with_message_->first + ", ignore_message: " + ignored_with_message_->second + "\n\n";
    }
    stream_.write(out);
    return tally.succeeded();
}

void TerseReport::test_listed(const TestDescriptor& test) { hold_listed(stream_, test); }

}  // namespace harness
