#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harness {

enum class RunIgnored { no, yes, only };
enum class ColorChoice { automatic, always, never };
enum class OutputFormat { pretty, terse, json, junit };

// A run time reaches the warn level at `warn_ms` milliseconds and the critical
// level at `critical_ms`. Counts are unsigned 64-bit, as users may write them.
struct TimeThreshold {
    std::uint64_t warn_ms;
    std::uint64_t critical_ms;
};

struct TimeOptions {
    // A passing test that reaches its critical time fails.
    bool error_on_excess = false;
    TimeThreshold unit{50, 100};
    TimeThreshold integration{500, 1000};
    TimeThreshold doc{500, 1000};
};

// The settings of one run, read from the command line and the environment.
struct RunOptions {
    bool list = false;
    std::vector<std::string> filters;
    bool filter_exact = false;
    std::vector<std::string> skip;
    RunIgnored run_ignored = RunIgnored::no;
    bool exclude_should_panic = false;
    bool run_tests = true;
    bool bench_benchmarks = false;
    bool fail_fast = false;
    bool force_run_in_process = false;
    bool no_capture = false;
    bool show_output = false;
    std::optional<std::size_t> test_threads;
    ColorChoice color = ColorChoice::automatic;
    OutputFormat format = OutputFormat::pretty;
    std::optional<std::string> logfile;
    bool shuffle = false;
    std::optional<std::uint64_t> shuffle_seed;
    // Present when run times are reported.
    std::optional<TimeOptions> time_options;
    // HARNESS_BACKTRACE is 1: a failed check's report shows its stack.
    bool backtraces = false;
};

}  // namespace harness
