/*
 * Builds the opening line, the result blocks and the closing summary of a run from its counts and
 * tally, keeping no state. write_results_blocks chooses the blocks and write_results_block sends
 * each to the sink in pieces. The opening and the summary go into a ReportText instead, which can
 * carry the colour of the verdict and which the caller writes.
 */
#include "reports/summary_text.hpp"

#include <algorithm>

#include "text/time_format.hpp"
#include "text/utf8.hpp"

namespace harness {

void append_run_start(ReportText& out, std::size_t test_count, const std::optional<std::uint64_t>& shuffle_seed) {
    out += "\nrunning ";
    out += counted(test_count, "test");
    // Tests for presence, so a seed of 0 is printed too.
    if (shuffle_seed) {
        out += " (shuffle seed: ";
        out += std::to_string(*shuffle_seed);
        out += ')';
    }
    out += '\n';
}

void write_results_block(const TextSink& sink, std::string_view title, const std::vector<TestOutput>& tests) {
    // Sent twice, before the outputs and before the names; with no output at all the two stand
    // directly one after the other.
    const std::string heading = "\n" + std::string(title) + ":\n";
    sink(heading);
    const bool any_output = std::ranges::any_of(tests, [](const TestOutput& test) { return !test.output.empty(); });
    if (any_output) {
        sink("\n");
        for (const TestOutput& test : tests) {
            if (test.output.empty()) continue;
            sink("---- " + test.name + " stdout ----\n");
            // In pieces, so that a large output is not held twice.
            write_valid_utf8(test.output.view(), sink);
            sink("\n");
        }
    }
    sink(heading);
    // Views are sorted rather than the tests, so the outputs above keep the order of the tally.
    std::vector<std::string_view> names;
    names.reserve(tests.size());
    for (const TestOutput& test : tests) names.emplace_back(test.name);
    std::ranges::sort(names);
    for (const std::string_view name : names) sink("    " + std::string(name) + "\n");
}

void write_results_blocks(const TextSink& sink, const RunTally& tally, bool show_output, BlockStyle style) {
    if (show_output) write_results_block(sink, "successes", tally.successes);
    if (tally.failed == 0) return;
    if (style == BlockStyle::terse) {
        write_results_block(sink, "failures", tally.failures);
        return;
    }
    if (!tally.failures.empty()) write_results_block(sink, "failures", tally.failures);
    if (!tally.time_failures.empty()) write_results_block(sink, "failures (time limit exceeded)", tally.time_failures);
}

void append_summary(ReportText& out, const RunTally& tally) {
    out += "\ntest result: ";
    // Asks the tally, as TerseReport::run_finish does for its return value, so the text and the
    // result agree.
    if (tally.succeeded()) {
        out.colored("ok", Color::green);
    } else {
        out.colored("FAILED", Color::red);
    }
    out += ". " + std::to_string(tally.passed) + " passed; " + std::to_string(tally.failed) + " failed; " +
           std::to_string(tally.ignored) + " ignored; " + std::to_string(tally.measured) + " measured; " +
           std::to_string(tally.filtered_out) + " filtered out; finished in " + seconds_text(tally.run_time, 2) +
           "\n\n";
}

std::string counted(std::size_t count, std::string_view word) {
    // Just 1 takes the singular: 0 gives "0 tests".
    return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

}  // namespace harness
