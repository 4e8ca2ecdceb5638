#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "execution/run_tally.hpp"
#include "reports/report_text.hpp"
#include "text/staged_output.hpp"

namespace harness {

// Text pieces that the console formats share.

// "\nrunning {n} test(s){seed part}\n".
void append_run_start(ReportText& out, std::size_t test_count, const std::optional<std::uint64_t>& shuffle_seed);

// The block of tests titled `title`: their captured outputs, then their names
// in byte order, handed to `sink` in pieces.
void write_results_block(const TextSink& sink, std::string_view title, const std::vector<TestOutput>& tests);

enum class BlockStyle {
    // The failures block when there are failures, then the time failures block
    // when there are time failures.
    pretty,
    // The failures block whenever a test failed, even for time alone; no time
    // failures block.
    terse,
};

// The blocks that the run calls for: with `show_output` the successes; when a
// test failed, the failures as `style` says.
void write_results_blocks(const TextSink& sink, const RunTally& tally, bool show_output, BlockStyle style);

// "\ntest result: ..." with the counts and the run time, then a blank line.
void append_summary(ReportText& out, const RunTally& tally);

// "1 test" or "{n} tests", and the same for any word.
[[nodiscard]] std::string counted(std::size_t count, std::string_view word);

}  // namespace harness
