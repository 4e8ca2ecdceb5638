/*
 * Holds the one table of option definitions and the lookups over it. An Option's number is its
 * index in the table: definition_of goes from option to row by that number, and the two find
 * functions turn a matching row's position back into an Option. The table is constant, so
 * references to it stay valid and lookups need no locking.
 */
#include "cli/option_table.hpp"

#include <algorithm>

namespace harness {

namespace {

// Rows must stand in the order of the Option enumerators, since only position ties them together;
// a swapped pair would give each option the other's rules. A row missing at the end would still
// compile and leave an empty definition. The trailing booleans are repeatable, set only for skip,
// and hidden, set only for nocapture. Line breaks and alignment inside the raw strings do not
// reach the help screen, which wraps the words anew.
constexpr std::array<OptionDefinition, option_count> options{{
    {"include-ignored", '\0', "", "Run ignored and not ignored tests"},
    {"ignored", '\0', "", "Run only ignored tests"},
    {"force-run-in-process", '\0', "",
     "Run tests in this process even when the build makes a failed check end the whole process"},
    {"exclude-should-panic", '\0', "", "Excludes tests marked as should_panic"},
    {"test", '\0', "", "Run tests and not benchmarks"},
    {"bench", '\0', "", "Run benchmarks instead of tests"},
    {"list", '\0', "", "List all tests and benchmarks"},
    {"fail-fast", '\0', "", "Don't start new tests after the first failure"},
    {"help", 'h', "", "Display this message"},
    {"logfile", '\0', "PATH", "Write logs to the specified file (deprecated)"},
    {"no-capture", '\0', "", "don't capture stdout/stderr of each task, allow printing directly"},
    {"test-threads", '\0', "n_threads", "Number of threads used for running tests in parallel"},
    {"skip", '\0', "FILTER", "Skip tests whose names contain FILTER (this flag can be used multiple times)", true},
    {"quiet", 'q', "", "Display one character per test instead of one line. Alias to --format=terse"},
    {"exact", '\0', "", "Exactly match filters rather than by substring"},
    {"color", '\0', "auto|always|never",
     R"(Configure coloring of output:
        auto   = colorize if stdout is a tty and tests are run on serially (default);
        always = always colorize output;
        never  = never colorize output;)"},
    {"format", '\0', "pretty|terse|json|junit",
     R"(Configure formatting of output:
        pretty = Print verbose output;
        terse  = Display one character per test;
        json   = Output a json document;
        junit  = Output a JUnit document)"},
    {"show-output", '\0', "", "Show captured stdout of successful tests"},
    {"", 'Z', "unstable-options",
     R"(Enable the flags that only the development toolchain accepts:
        unstable-options = Allow use of experimental features)"},
    {"report-time", '\0', "",
     R"(Show execution time of each test.
        The warn and critical times that colour it are set for unit,
        integration and doc tests by the environment variables
        HARNESS_TIME_UNIT, HARNESS_TIME_INTEGRATION and HARNESS_TIME_DOC.
        Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.
        Durations must be specified in milliseconds, e.g. `500,2000` means that the warn time
        is 0.5 seconds, and the critical time is 2 seconds.
        Not available for --format=terse)"},
    {"ensure-time", '\0', "",
     R"(Treat excess of the test execution time limit as error.
        The time limits are set for unit, integration and doc tests by the
        same environment variables, HARNESS_TIME_UNIT,
        HARNESS_TIME_INTEGRATION and HARNESS_TIME_DOC.
        Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.
        `CRITICAL_TIME` here means the limit that should not be exceeded by test.)"},
    {"shuffle", '\0', "", "Run tests in random order"},
    {"shuffle-seed", '\0', "SEED", "Run tests in random order; seed the random number generator with SEED"},
    {"nocapture", '\0', "", "Deprecated, use `--no-capture`", false, true},
}};

}  // namespace

const std::array<OptionDefinition, option_count>& option_table() noexcept { return options; }

// The index is not checked, so the option must be one of the enumerators.
const OptionDefinition& definition_of(Option option) noexcept { return options[static_cast<std::size_t>(option)]; }

// Matches whole names only, with no abbreviations, and finds hidden options too, so `--nocapture`
// is accepted.
std::optional<Option> find_long_option(std::string_view name) noexcept {
    // The row for Z has an empty long name, so without this test an argument such as `--=x` would
    // select it.
    if (name.empty()) return std::nullopt;
    const auto* const found = std::ranges::find(options, name, &OptionDefinition::long_name);
    if (found == options.end()) return std::nullopt;
    // For example, "help" is found at position 8, which is the number of Option::help.
    return static_cast<Option>(found - options.begin());
}

std::optional<Option> find_short_option(char name) noexcept {
    // Long-only rows hold '\0' as their short name, so this value would otherwise match the first
    // of them, include_ignored.
    if (name == '\0') return std::nullopt;
    const auto* const found = std::ranges::find(options, name, &OptionDefinition::short_name);
    if (found == options.end()) return std::nullopt;
    return static_cast<Option>(found - options.begin());
}

}  // namespace harness
