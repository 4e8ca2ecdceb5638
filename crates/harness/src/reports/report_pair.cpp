/*
 * Forwards each event to two writers in turn, within the same call, and keeps nothing but
 * references to them, so both must outlive the pair. When the first call throws, the second writer
 * does not get that event. A pair can itself be the main writer of another pair, which stacks
 * further outputs.
 */
#include "reports/report_pair.hpp"

namespace harness {

void ReportPair::run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    main_.run_start(test_count, shuffle_seed);
    beside_.run_start(test_count, shuffle_seed);
}

void ReportPair::test_start(const TestDescriptor& test) {
    main_.test_start(test);
    beside_.test_start(test);
}

void ReportPair::test_running_long(const TestDescriptor& test) {
    main_.test_running_long(test);
    beside_.test_running_long(test);
}

void ReportPair::test_result(const TestDescriptor& test, const TestResult& result) {
    main_.test_result(test, result);
    beside_.test_result(test, result);
}

void ReportPair::test_not_run(const TestDescriptor& test, std::string_view reason) {
    main_.test_not_run(test, reason);
    beside_.test_not_run(test, reason);
}

bool ReportPair::run_finish(const RunTally& tally) {
    // Its verdict is dropped; if this throws, the main report gets no finish.
    beside_.run_finish(tally);
    return main_.run_finish(tally);
}

void ReportPair::listing_start() {
    main_.listing_start();
    beside_.listing_start();
}

void ReportPair::test_listed(const TestDescriptor& test) {
    main_.test_listed(test);
    beside_.test_listed(test);
}

void ReportPair::listing_finish() {
    main_.listing_finish();
    beside_.listing_finish();
}

}  // namespace harness
