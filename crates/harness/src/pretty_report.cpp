/*
 * Turns the events of a test run into lines of text and hands them to a ReportStream. Each event
 * builds its whole piece first and makes one write. A test's line has two halves, name and result,
 * and names_at_start decides whether they go out in separate writes or together, so test_start and
 * test_result must follow the same option.
 */
#include "pretty_report.hpp"

#include <string>

#include "runner.hpp"
#include "summary_text.hpp"
#include "time_format.hpp"

namespace harness {

namespace {

void append_test_name(std::string& out, const TestDescriptor& test) {
    out += "test ";
    out += test.name;
    // An ignored test gets no suffix. Otherwise the first match wins: an expected panic hides
    // compile_fail, which hides no_run.
    if (!test.ignore) {
        if (test.should_panic.expectation != PanicExpectation::no) {
            out += " - should panic";
        } else if (test.compile_fail) {
            out += " - compile fail";
        } else if (test.no_run) {
            out += " - compile";
        }
    }
    out += " ... ";
}

void append_result(std::string& out, const TestDescriptor& test, const TestResult& result) {
    switch (result.kind) {
        case ResultKind::ok: out += "ok"; break;
        case ResultKind::failed: out += "FAILED"; break;
        case ResultKind::failed_time_limit: out += "FAILED (time limit exceeded)"; break;
        case ResultKind::ignored:
            out += "ignored";
            if (test.ignore_message) {
                out += ", ";
                out += *test.ignore_message;
            }
            break;
    }
    // The time depends only on exec_time being set, not on the kind of result.
    if (result.exec_time) {
        out += " <";
        out += seconds_text(*result.exec_time, 3);
        out += '>';
    }
    out += '\n';
}

}  // namespace

void PrettyReport::run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    std::string out;
    append_run_start(out, test_count, shuffle_seed);
    stream_.write(out);
}

void PrettyReport::test_start(const TestDescriptor& test) {
    if (!options_.names_at_start) return;
    std::string out;
    append_test_name(out, test);
    stream_.write(out);
}

void PrettyReport::test_running_long(const TestDescriptor& test) {
    stream_.write("test " + test.name + " has been running for over " + std::to_string(running_long_after.count()) +
                  " seconds\n");
}

void PrettyReport::test_result(const TestDescriptor& test, const TestResult& result) {
    std::string out;
    // With names_at_start the name is already out, so adding it again would print it twice.
    if (!options_.names_at_start) append_test_name(out, test);
    append_result(out, test, result);
    stream_.write(out);
}

bool PrettyReport::run_finish(const RunTally& tally) {
    std::string out;
    if (options_.show_output) append_results_block(out, "successes", tally.successes);
    if (tally.failed > 0) {
        if (!tally.failures.empty()) append_results_block(out, "failures", tally.failures);
        if (!tally.time_failures.empty()) {
            append_results_block(out, "failures (time limit exceeded)", tally.time_failures);
        }
    }
    append_summary(out, tally);
    stream_.write(out);
    // The verdict rests on the failed count, not the lists: a nonzero count with both lists empty
    // prints no failure block but still returns false.
    return tally.failed == 0;
}

}  // namespace harness
