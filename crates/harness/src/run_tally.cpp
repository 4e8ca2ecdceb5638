/*
 * Sorts each finished test into the run's counts and lists, taking over its captured output; a
 * time-limit failure counts as failed but is listed apart from the other failures.
 */
#include "run_tally.hpp"

#include <utility>

namespace harness {

void RunTally::record(std::string_view name, TestResult&& result) {
    TestOutput kept{std::string(name), std::move(result.captured_output)};
    switch (result.kind) {
        case ResultKind::ok:
            ++passed;
            successes.push_back(std::move(kept));
            break;
        case ResultKind::failed:
            ++failed;
            failures.push_back(std::move(kept));
            break;
        case ResultKind::failed_time_limit:
            ++failed;
            time_failures.push_back(std::move(kept));
            break;
        // An ignored test is only counted, and `kept` is dropped.
        case ResultKind::ignored:
            ++ignored;
            break;
    }
}

}  // namespace harness
