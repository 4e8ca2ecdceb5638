/*
 * Drives a run from its opening to its summary: tests go one by one in the given order, the writer
 * hears of each start and result, and its answer to the final tally is returned.
 */
#include "runner.hpp"

#include <chrono>

namespace harness {

bool run_tests(const std::vector<TestDescriptor>& tests, std::size_t filtered_out, const ExecutionSettings& settings,
               ReportWriter& writer) {
    RunTally tally;
    tally.total = tests.size();
    tally.filtered_out = filtered_out;
    const auto start = std::chrono::steady_clock::now();
    writer.run_start(tests.size(), std::nullopt);
    // The main thread is 1; test threads follow in the order they start.
    std::uint64_t next_thread_number = 2;
    for (const TestDescriptor& test : tests) {
        writer.test_start(test);
        // An ignored test starts no thread and uses up no thread number.
        TestResult result = test.ignore ? TestResult{.kind = ResultKind::ignored}
                                        : execute_on_own_thread(test, next_thread_number++, settings);
        writer.test_result(test, result);
        // Comes after the writer's call, because the tally moves the captured output out of
        // `result`.
        tally.record(test.name, std::move(result));
    }
    tally.run_time = std::chrono::steady_clock::now() - start;
    return writer.run_finish(tally);
}

}  // namespace harness
