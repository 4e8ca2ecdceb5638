/*
 * Sorts a test's result into the tally's counts and moves its captured output into a list where
 * one keeps it; failures of the time limit share the failed count but have a list of their own.
 */
#include "execution/run_tally.hpp"

#include <utility>

namespace harness {

void RunTally::record(std::string_view name, TestResult&& result) {
    const auto keep = [&](std::vector<TestOutput>& outputs) {
        outputs.push_back(TestOutput{std::string(name), std::move(result.captured_output)});
    };
    switch (result.kind) {
        case ResultKind::ok:
            ++passed;
            if (keep_successes) keep(successes);
            break;
        case ResultKind::failed:
            ++failed;
            keep(failures);
            break;
        case ResultKind::failed_time_limit:
            ++failed;
            keep(time_failures);
            break;
        case ResultKind::ignored: ++ignored; break;
    }
}

}  // namespace harness
