/*
 * Builds the help screen as one string: a usage line, a row for each option of the table that is
 * not hidden, then a fixed explanation. Each row pads the option's names to a common column and
 * puts the help beside or below them, after breaking it into lines that fit. Widths are counted in
 * bytes, so the columns line up for ASCII text.
 */
#include "cli/help_text.hpp"

#include <vector>

#include "cli/option_table.hpp"

namespace harness {

namespace {

constexpr std::size_t help_column = 24;
// Added to help_column, this keeps help lines within 78 bytes unless a single word is longer.
constexpr std::size_t help_width = 54;

constexpr std::string_view explanation = R"(
The FILTER string is tested against the name of all tests, and only those
tests whose names contain the filter are run. Multiple filter strings may
be passed, which will run all tests matching any of the filters.

By default, all tests are run in parallel. This can be altered with the
--test-threads flag when running tests (set it to 1).

By default, the tests are run in alphabetical order. Use --shuffle to run
the tests in random order. Pass the generated "shuffle seed" to
--shuffle-seed to run the tests in the same order again. Note that
--shuffle and --shuffle-seed do not affect whether the tests are run in
parallel.

All tests have their standard output and standard error captured by default.
This can be overridden with the --no-capture flag to a value other than "0".
Logging is not captured by default.

Test Attributes:

    .function = harness::test_function<body>
        In a harness::TestDescriptor of the table given to
        harness::run_registered_tests: declares a test whose body is
        `void body()`. It passes by returning and fails at its first
        failed CHECK or CHECK_EQ.
    Benchmarks
        This harness declares none: with --bench, every test is reported
        as ignored and none is run.
    .should_panic = {harness::PanicExpectation::yes}
        The test passes only if a check fails in it. With
        {harness::PanicExpectation::yes_with_message, "text"} the failure
        message must also contain "text".
    .ignore = true, .ignore_message = "reason"
        The test is not run unless --ignored or --include-ignored is
        given; the optional reason is shown beside it.
)";

// The help's words joined into lines of at most `help_width` bytes; a longer
// word stands alone.
std::vector<std::string> wrapped(std::string_view help) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t position = 0;
    while (true) {
        const std::size_t start = help.find_first_not_of(" \t\n\r\v\f", position);
        if (start == std::string_view::npos) break;
        // After the last word find_first_of returns npos; the bound turns that into the end of the
        // text, where the next search finds nothing and ends the loop.
        position = std::min(help.find_first_of(" \t\n\r\v\f", start), help.size());
        const std::string_view word = help.substr(start, position - start);
        // A line of 50 bytes takes a word of 3, since 50 + 1 + 3 is 54, but not one of 4. The
        // empty check keeps an overlong first word from pushing a blank line.
        if (!line.empty() && line.size() + 1 + word.size() > help_width) {
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string option_row(const OptionDefinition& option) {
    std::string row = "    ";
    if (option.short_name != '\0') {
        row += '-';
        row += option.short_name;
        row += option.long_name.empty() ? " " : ", ";
    } else {
        // As wide as "-h, ", so that long names line up with or without a short one.
        row += "    ";
    }
    if (!option.long_name.empty()) {
        row += "--";
        row += option.long_name;
        row += ' ';
    }
    row += option.value_name;
    // The logfile row is 22 bytes long here and gets 2 spaces; the include-ignored row is 26 with
    // its trailing space, so its help starts on the next line.
    if (row.size() < help_column) {
        row.append(help_column - row.size(), ' ');
    } else if (row.size() > help_column) {
        row += '\n';
        row.append(help_column, ' ');
    }
    const std::vector<std::string> lines = wrapped(option.help);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            row += '\n';
            row.append(help_column, ' ');
        }
        row += lines[i];
    }
    return row;
}

}  // namespace

std::string help_text(std::string_view program) {
    std::string text = "Usage: ";
    text += program;
    text += " [OPTIONS] [FILTERS...]\n\nOptions:\n";
    bool first = true;
    for (const OptionDefinition& option : option_table()) {
        if (option.hidden) continue;
        if (!first) text += '\n';
        first = false;
        text += option_row(option);
    }
    // The first newline ends the last row; with the one that opens the explanation, two blank
    // lines follow.
    text += "\n\n";
    text += explanation;
    return text;
}

}  // namespace harness
