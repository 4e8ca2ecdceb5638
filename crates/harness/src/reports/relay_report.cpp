/*
 * Turns each run event into a message, encodes it in one reused buffer and writes it to the
 * channel at once, so messages leave in the order of the events. run_finish sends nothing and must
 * come before finish, which sends the flag it kept.
 */
#include "reports/relay_report.hpp"

#include "reports/report_stream.hpp"

namespace harness {

void RelayReport::send(const RelayMessage& message) {
    // The encoder appends, so text left from the last message would go out again.
    out_.clear();
    append_relay_message(out_, message);
    if (std::optional<std::string> error = platform::write_file(channel_, out_)) {
        throw ReportWriteError("the channel to the process that the run went on from: " + *error);
    }
}

// The place comes from the address, so the test must be the table's own element, not a copy.
void RelayReport::test_start(const TestDescriptor& test) { send({.tag = RelayTag::start, .test = index_of(test)}); }

void RelayReport::test_running_long(const TestDescriptor& test) {
    send({.tag = RelayTag::running_long, .test = index_of(test)});
}

void RelayReport::test_result(const TestDescriptor& test, const TestResult& result) {
    send({.tag = RelayTag::result, .test = index_of(test), .result = result});
}

void RelayReport::test_not_run(const TestDescriptor& test, std::string_view reason) {
    send({.tag = RelayTag::not_run, .test = index_of(test), .reason = std::string(reason)});
}

bool RelayReport::run_finish(const RunTally& tally) {
    failed_beyond_results_ = tally.failed_beyond_results;
    return tally.succeeded();
}

void RelayReport::finish(bool stopped) {
    send({.tag = RelayTag::finish, .failed_beyond_results = failed_beyond_results_, .stopped = stopped});
}

}  // namespace harness
