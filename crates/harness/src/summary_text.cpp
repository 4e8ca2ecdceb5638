/*
 * Builds the pieces of the console report that frame the single tests: the opening line, a titled
 * block of tests and the closing counts. Each function only appends to `out`, so the caller
 * decides which pieces appear and in what order.
 */
#include "summary_text.hpp"

#include <algorithm>

#include "time_format.hpp"
#include "utf8.hpp"

namespace harness {

void append_run_start(std::string& out, std::size_t test_count, const std::optional<std::uint64_t>& shuffle_seed) {
    out += "\nrunning ";
    out += std::to_string(test_count);
    out += test_count == 1 ? " test" : " tests";
    if (shuffle_seed) {
        out += " (shuffle seed: ";
        out += std::to_string(*shuffle_seed);
        out += ')';
    }
    out += '\n';
}

void append_results_block(std::string& out, std::string_view title, const std::vector<TestOutput>& tests) {
    const auto heading = [&out, title] {
        out += '\n';
        out += title;
        out += ":\n";
    };
    heading();
    // Guards the blank line as well: when no test has output, the second heading directly follows
    // the first.
    const bool any_output = std::ranges::any_of(tests, [](const TestOutput& test) { return !test.output.empty(); });
    if (any_output) {
        out += '\n';
        for (const TestOutput& test : tests) {
            if (test.output.empty()) continue;
            out += "---- ";
            out += test.name;
            out += " stdout ----\n";
            append_valid_utf8(out, test.output);
            out += '\n';
        }
    }
    heading();
    // Views are sorted because `tests` is const and the outputs above keep its order; they point
    // into its names, so no name is copied.
    std::vector<std::string_view> names;
    names.reserve(tests.size());
    for (const TestOutput& test : tests) names.emplace_back(test.name);
    std::ranges::sort(names);
    for (const std::string_view name : names) {
        out += "    ";
        out += name;
        out += '\n';
    }
}

void append_summary(std::string& out, const RunTally& tally) {
    out += "\ntest result: ";
    // The verdict rests on `failed` alone, which RunTally::record also raises for time-limit
    // failures; a run without tests is therefore ok.
    out += tally.failed == 0 ? "ok" : "FAILED";
    out += ". " + std::to_string(tally.passed) + " passed; " + std::to_string(tally.failed) + " failed; " +
           std::to_string(tally.ignored) + " ignored; " + std::to_string(tally.measured) + " measured; " +
           std::to_string(tally.filtered_out) + " filtered out; finished in " + seconds_text(tally.run_time, 2) +
           "\n\n";
}

}  // namespace harness
