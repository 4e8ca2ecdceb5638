/*
 * Checks how a command line and a set of environment variables become run options, a help request,
 * an error or an environment stop, and how the help screen is laid out. The parser tests are
 * mostly tables whose words and variables go through `harness::parse_command_line`; the result is
 * either flattened to one string by `describe` or unwrapped by `options_of` and compared field by
 * field. `Environment` answers the variable lookups and records them, so a test can check what was
 * read as well as what came out. The help tests cut the printed text back into rows and lines and
 * compare them with a table held in the printed order.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/help_text.hpp"

namespace {

using harness::ColorChoice;
using harness::CommandLine;
using harness::OutputFormat;
using harness::RunIgnored;
using harness::RunOptions;

using Words = std::vector<std::string>;
using Variables = std::map<std::string, std::string, std::less<>>;

// A stand-in for the process environment that remembers what was asked of it.
class Environment {
public:
    explicit Environment(Variables values) : values_(std::move(values)) {}

    // The returned function holds `this`, so the Environment has to outlive every call made
    // through it, and it reads and records in this very object, not in a copy.
    harness::VariableLookup lookup() {
        return [this](std::string_view name) -> std::optional<std::string> {
            // Recorded before the search, so a name that is not set is noted too: `read` tells
            // what was asked for, not what was found.
            read.emplace(name);
            // The map's `std::less<>` lets `find` take the string_view as it is, without building
            // a string for the key.
            const auto found = values_.find(name);
            // Unset and set to empty text are different answers: an empty HARNESS_NOCAPTURE turns
            // capture off, while an unset one leaves it on.
            if (found == values_.end()) return std::nullopt;
            return found->second;
        };
    }

    // A set, so neither the order of the lookups nor repeated lookups of one name can be seen in
    // it.
    std::set<std::string> read;

private:
    Variables values_;
};

// Puts a program name first, because the parser takes the first argument as the program and not as
// a filter. The caller owns the environment and can look at its `read` after the call.
CommandLine parse(const Words& words, Environment& environment) {
    Words arguments{"shopify_sync_tests"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return harness::parse_command_line(arguments, environment.lookup());
}

// For cases where the result alone matters: the environment and its record of lookups are gone on
// return. Without `values` every variable is unset.
CommandLine parse(const Words& words, const Variables& values = {}) {
    Environment environment(values);
    return parse(words, environment);
}

// One line per kind of result, so that a wrong kind shows what came instead.
std::string describe(const CommandLine& result) {
    // The prefixes "error: " and "stop: " are added here and are no part of the messages, so
    // expected strings must start with them. Whatever is none of the first three kinds counts as
    // "options", which says nothing of the settings inside.
    if (std::holds_alternative<harness::HelpRequested>(result)) return "help";
    if (const auto* error = std::get_if<harness::CommandLineError>(&result)) return "error: " + error->message;
    if (const auto* stop = std::get_if<harness::EnvironmentStop>(&result)) return "stop: " + stop->message;
    return "options";
}

// A fatal assertion cannot be used in a function that returns a value, so a wrong kind is recorded
// as a failure and default options are returned. The caller's own comparisons may then fail as
// well; the failure added here is the one that names the real result.
RunOptions options_of(const CommandLine& result) {
    if (const auto* options = std::get_if<RunOptions>(&result)) return *options;
    ADD_FAILURE() << "expected run options, got " << describe(result);
    return {};
}

// Writes all three threshold pairs as warn,critical, so one string comparison covers them. With
// the defaults and --report-time it gives "report unit 50,100 integration 500,1000 doc 500,1000";
// no time options at all give "none".
std::string describe(const std::optional<harness::TimeOptions>& time) {
    if (!time) return "none";
    const auto pair = [](const harness::TimeThreshold& t) {
        return std::to_string(t.warn_ms) + "," + std::to_string(t.critical_ms);
    };
    // The explicit std::string is needed because two character pointers cannot be added with `+`.
    return std::string(time->error_on_excess ? "ensure" : "report") + " unit " + pair(time->unit) + " integration " +
           pair(time->integration) + " doc " + pair(time->doc);
}

// The brackets show where a word starts and ends: {"--color", "auto "} becomes "[--color][auto ]"
// and an empty word "[]". An empty command line gives empty text.
std::string words_of(const Words& words) {
    std::string joined;
    for (const std::string& word : words) joined += "[" + word + "]";
    return joined;
}

// Lets -Z unstable-options be accepted, but turns nothing on by itself: --fail-fast with this
// variable and without the switch is still refused.
const Variables bootstrap{{"HARNESS_BOOTSTRAP", "1"}};

// Works on its own copy of the map. `emplace` leaves an existing key alone, so a case that sets
// HARNESS_BOOTSTRAP itself keeps its value.
Variables with_bootstrap(Variables values) {
    values.emplace("HARNESS_BOOTSTRAP", "1");
    return values;
}

// The shared end of several messages; it starts with a space because the refused flag, option or
// format is put in front of it.
const std::string toolchain_only =
    " is only accepted on the development toolchain with -Z unstable-options; pass -Z unstable-options, with "
    "HARNESS_BOOTSTRAP set in the environment, to allow it";
// Starts with "error: " because it is compared with the output of `describe`, as are the strings
// that `gated_flag` builds.
const std::string z_refused =
    "error: the option `Z` is only accepted on the development toolchain; set HARNESS_BOOTSTRAP in the environment "
    "to allow it";

// For "fail-fast" this gives `error: the "fail-fast" flag is only accepted on ...`. The messages
// for shuffle-seed and for the json and junit formats say "option" and "format" in place of
// "flag", so those cases join the text themselves.
std::string gated_flag(std::string_view name) {
    return "error: the \"" + std::string(name) + "\" flag" + toolchain_only;
}

// One row for `expect_results`: the words without the program name, the variables that are set,
// and the expected result.
struct ResultCase {
    Words words;
    Variables variables;
    std::string expected;  // as `describe` puts it
};

// Each case is parsed with a fresh environment, so the order of the rows does not matter. The
// trace shows the words but not the variables; rows with the same words are told apart by their
// expected text.
void expect_results(std::span<const ResultCase> cases) {
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        EXPECT_EQ(describe(parse(c.words, c.variables)), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Syntax

TEST(CommandLineSyntaxTest, SeparatesOptionsValuesAndFilters) {
    struct Case {
        Words words;
        Words filters;
        Words skip;
        std::optional<std::string> logfile;
        bool list;
        OutputFormat format;
    };
    // The first `--` ends the options, so a later `--` is itself a filter: `--list -- -- --help`
    // lists, with the filters "--" and "--help". Taken as an option's value it ends nothing: after
    // `--skip --` the word --list still counts as an option. A long option is split at its first
    // `=`, so --logfile=a=b gives "a=b" and --logfile= gives empty text, not a missing value.
    const Case cases[] = {
        {{"a", "--list", "b"}, {"a", "b"}, {}, std::nullopt, true, OutputFormat::pretty},
        {{"--", "--list", "-q"}, {"--list", "-q"}, {}, std::nullopt, false, OutputFormat::pretty},
        {{"--list", "--", "--", "--help"}, {"--", "--help"}, {}, std::nullopt, true, OutputFormat::pretty},
        {{"-", "--list"}, {"-"}, {}, std::nullopt, true, OutputFormat::pretty},
        {{"x", "-q", "y", "--", "-q"}, {"x", "y", "-q"}, {}, std::nullopt, false, OutputFormat::terse},
        {{"--logfile=out.txt"}, {}, {}, "out.txt", false, OutputFormat::pretty},
        {{"--logfile="}, {}, {}, "", false, OutputFormat::pretty},
        {{"--logfile=a=b"}, {}, {}, "a=b", false, OutputFormat::pretty},
        {{"--logfile", "out.txt", "f"}, {"f"}, {}, "out.txt", false, OutputFormat::pretty},
        // The next argument is the value whatever it looks like.
        {{"--logfile", "--list"}, {}, {}, "--list", false, OutputFormat::pretty},
        {{"--logfile", "-"}, {}, {}, "-", false, OutputFormat::pretty},
        {{"--skip", "-q", "--skip=b", "mid", "--skip", "--", "--list"},
         {"mid"},
         {"-q", "b", "--"},
         std::nullopt,
         true,
         OutputFormat::pretty},
        {{"--skip", "a", "--skip", "a"}, {}, {"a", "a"}, std::nullopt, false, OutputFormat::pretty},
        {{"-q"}, {}, {}, std::nullopt, false, OutputFormat::terse},
        // The hidden spelling and the shown one are different options.
        {{"--nocapture", "--no-capture", "--list"}, {}, {}, std::nullopt, true, OutputFormat::pretty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        const RunOptions options = options_of(parse(c.words));
        EXPECT_EQ(options.filters, c.filters);
        EXPECT_EQ(options.skip, c.skip);
        // Compares optionals, so a logfile given as empty text and one not given at all are told
        // apart.
        EXPECT_EQ(options.logfile, c.logfile);
        EXPECT_EQ(options.list, c.list);
        EXPECT_EQ(options.format, c.format);
    }
}

// In a group of short options, what follows `Z` is its value: -qZunstable-options is -q and then
// -Z with "unstable-options", and -qZ takes the next argument. The row with --fail-fast in front
// shows that the flag is judged after all the words are read.
TEST(CommandLineSyntaxTest, TakesTheUnstableSwitchJoinedSeparateOrGrouped) {
    struct Case {
        Words words;
        OutputFormat format;
    };
    // --fail-fast is refused unless the switch was read.
    const Case cases[] = {
        {{"-Zunstable-options", "--fail-fast"}, OutputFormat::pretty},
        {{"-Z", "unstable-options", "--fail-fast"}, OutputFormat::pretty},
        {{"--fail-fast", "-Z", "unstable-options"}, OutputFormat::pretty},
        {{"-qZunstable-options", "--fail-fast"}, OutputFormat::terse},
        {{"-qZ", "unstable-options", "--fail-fast"}, OutputFormat::terse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        // The bootstrap variable is set for every row, since without it the switch itself would be
        // refused and no row would give options.
        const RunOptions options = options_of(parse(c.words, bootstrap));
        EXPECT_TRUE(options.fail_fast);
        EXPECT_EQ(options.format, c.format);
    }
}

// Messages name an option by its long name without the dashes, so a repeated -q is reported as
// 'quiet'; -Z has no long name and appears as 'Z'. Short and long spellings count as one option,
// and a repeat is refused even with the same value, as with --color=auto twice. --skip is
// different: the syntax table above gives it several times.
TEST(CommandLineSyntaxTest, RejectsMalformedOptions) {
    // After the two leading dashes the rest is the name as it stands, so ---list is reported as
    // '-list'. The rows with \x bytes hold short options of two and three bytes in UTF-8; the
    // message has to quote the whole character, not its first byte.
    const ResultCase cases[] = {
        {{"--logfile"}, {}, "error: Argument to option 'logfile' missing"},
        {{"--list", "--test-threads"}, {}, "error: Argument to option 'test-threads' missing"},
        {{"--skip", "a", "--skip"}, {}, "error: Argument to option 'skip' missing"},
        {{"-Z"}, bootstrap, "error: Argument to option 'Z' missing"},
        {{"-qZ"}, bootstrap, "error: Argument to option 'Z' missing"},
        {{"--list=yes"}, {}, "error: Option 'list' does not take an argument"},
        {{"--list="}, {}, "error: Option 'list' does not take an argument"},
        {{"--nocapture=1"}, {}, "error: Option 'nocapture' does not take an argument"},
        {{"--help=1"}, {}, "error: Option 'help' does not take an argument"},
        {{"-q", "-q"}, {}, "error: Option 'quiet' given more than once"},
        {{"-qq"}, {}, "error: Option 'quiet' given more than once"},
        {{"-q", "--quiet"}, {}, "error: Option 'quiet' given more than once"},
        {{"--quiet", "-q"}, {}, "error: Option 'quiet' given more than once"},
        {{"-h", "--help"}, {}, "error: Option 'help' given more than once"},
        {{"--list", "x", "--list"}, {}, "error: Option 'list' given more than once"},
        {{"--nocapture", "--nocapture"}, {}, "error: Option 'nocapture' given more than once"},
        {{"--logfile=a", "--logfile", "b"}, {}, "error: Option 'logfile' given more than once"},
        {{"--color=auto", "--color", "auto"}, {}, "error: Option 'color' given more than once"},
        {{"-Z", "unstable-options", "-Zunstable-options"}, bootstrap, "error: Option 'Z' given more than once"},
        {{"--frobnicate"}, {}, "error: Unrecognized option: 'frobnicate'"},
        {{"--frobnicate=3"}, {}, "error: Unrecognized option: 'frobnicate'"},
        {{"--Help"}, {}, "error: Unrecognized option: 'Help'"},
        {{"---list"}, {}, "error: Unrecognized option: '-list'"},
        // An empty long name is no option's, though -Z has none.
        {{"--=x"}, {}, "error: Unrecognized option: ''"},
        {{"--="}, {}, "error: Unrecognized option: ''"},
        {{"--=unstable-options"}, bootstrap, "error: Unrecognized option: ''"},
        {{"--no-capturex"}, {}, "error: Unrecognized option: 'no-capturex'"},
        {{"-x"}, {}, "error: Unrecognized option: 'x'"},
        {{"-qx"}, {}, "error: Unrecognized option: 'x'"},
        {{"-hx"}, {}, "error: Unrecognized option: 'x'"},
        {{"-\xc3\xa9"}, {}, "error: Unrecognized option: '\xc3\xa9'"},
        {{"-q\xe6\x97\xa5"}, {}, "error: Unrecognized option: '\xe6\x97\xa5'"},
        // The first mistake in argument order is the one reported.
        {{"--bogus", "--list", "--list"}, {}, "error: Unrecognized option: 'bogus'"},
        {{"--list", "--list", "--bogus"}, {}, "error: Option 'list' given more than once"},
    };
    expect_results(cases);
}

// Help reads no variable, so any lookup is a fault.
harness::VariableLookup forbidden_lookup() {
    return [](std::string_view name) -> std::optional<std::string> {
        // Records the failure and answers as for an unset variable, so that parsing goes on and
        // the result is still compared.
        ADD_FAILURE() << "variable " << name << " read";
        return std::nullopt;
    };
}

// The whole command line is checked for syntax first, then help is honoured, and only then are
// values and combinations looked at. So `--help --color=bad` gives help, while `--help --bogus` is
// an error although help came first. In the last two rows --help is a filter and a logfile name,
// not an option.
TEST(CommandLineSyntaxTest, HelpWinsOverSettingsButNotOverSyntax) {
    struct Case {
        Words words;
        std::string expected;
    };
    const Case cases[] = {
        {{"-h"}, "help"},
        {{"--help"}, "help"},
        {{"-hq"}, "help"},
        {{"-qh"}, "help"},
        {{"x", "--help", "y"}, "help"},
        {{"--help", "--color=bad"}, "help"},
        {{"--help", "-Z", "unstable-options"}, "help"},
        {{"--fail-fast", "--help"}, "help"},
        {{"--help", "--report-time", "--shuffle-seed=x"}, "help"},
        {{"--help", "--ignored", "--include-ignored", "--test-threads=0"}, "help"},
        {{"--help", "--bogus"}, "error: Unrecognized option: 'bogus'"},
        {{"--bogus", "--help"}, "error: Unrecognized option: 'bogus'"},
        {{"-h", "--list=1"}, "error: Option 'list' does not take an argument"},
        {{"--help", "--logfile"}, "error: Argument to option 'logfile' missing"},
        {{"--", "--help"}, "options"},
        {{"--logfile", "--help"}, "options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        // Built here and not through `parse`, which takes an Environment and so has no place for
        // `forbidden_lookup`.
        Words arguments{"shopify_sync_tests"};
        arguments.insert(arguments.end(), c.words.begin(), c.words.end());
        const bool expects_options = c.expected == "options";
        Environment environment({});
        // The rows that expect a syntax error get the forbidden lookup as well, which checks that
        // such an error is also found before a variable is read.
        const CommandLine result = expects_options ? harness::parse_command_line(arguments, environment.lookup())
                                                   : harness::parse_command_line(arguments, forbidden_lookup());
        EXPECT_EQ(describe(result), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Settings

TEST(CommandLineSettingsTest, AnEmptyCommandLineGivesTheDefaults) {
    // The first round has not even a program name, so the parser must not count on a first
    // argument; the trace shows 0 or 1 to tell the rounds apart.
    for (const Words& arguments : {Words{}, Words{"shopify_sync_tests"}}) {
        SCOPED_TRACE(arguments.size());
        Environment environment({});
        const RunOptions options = options_of(harness::parse_command_line(arguments, environment.lookup()));
        EXPECT_FALSE(options.list);
        EXPECT_TRUE(options.filters.empty());
        EXPECT_FALSE(options.filter_exact);
        EXPECT_TRUE(options.skip.empty());
        EXPECT_EQ(options.run_ignored, RunIgnored::no);
        EXPECT_FALSE(options.exclude_should_panic);
        EXPECT_TRUE(options.run_tests);
        EXPECT_FALSE(options.bench_benchmarks);
        EXPECT_FALSE(options.fail_fast);
        EXPECT_FALSE(options.force_run_in_process);
        EXPECT_FALSE(options.no_capture);
        EXPECT_FALSE(options.show_output);
        // Unset, not some number: the options record that no thread count was asked for. The same
        // holds for the seed and the logfile below.
        EXPECT_EQ(options.test_threads, std::nullopt);
        EXPECT_EQ(options.color, ColorChoice::automatic);
        EXPECT_EQ(options.format, OutputFormat::pretty);
        EXPECT_EQ(options.logfile, std::nullopt);
        EXPECT_FALSE(options.shuffle);
        EXPECT_EQ(options.shuffle_seed, std::nullopt);
        EXPECT_EQ(describe(options.time_options), "none");
    }
}

TEST(CommandLineSettingsTest, ReadsTheFlags) {
    // The expected values after the words follow the order of the checks in the loop. The last
    // column stands for three flags at once, because the rows give all three or none of them.
    struct Case {
        Words words;
        RunIgnored run_ignored;
        bool run_tests;
        bool bench;
        bool exact;
        bool show_output;
        bool gated;  // fail fast, force run in process and exclude should-panic
    };
    // --bench turns the tests off unless --test is given too, and --test alone gives the same as
    // the default. The unstable switch by itself sets none of the gated flags.
    const Case cases[] = {
        {{"--ignored"}, RunIgnored::only, true, false, false, false, false},
        {{"--include-ignored"}, RunIgnored::yes, true, false, false, false, false},
        {{"--bench"}, RunIgnored::no, false, true, false, false, false},
        {{"--bench", "--test"}, RunIgnored::no, true, true, false, false, false},
        {{"--test"}, RunIgnored::no, true, false, false, false, false},
        {{"--exact"}, RunIgnored::no, true, false, true, false, false},
        {{"--show-output"}, RunIgnored::no, true, false, false, true, false},
        {{"-Zunstable-options"}, RunIgnored::no, true, false, false, false, false},
        {{"-Zunstable-options", "--fail-fast", "--force-run-in-process", "--exclude-should-panic"},
         RunIgnored::no,
         true,
         false,
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        // Rows without the switch get the bootstrap variable too and still parse as usual, so
        // setting it must not change the result of the plain flags.
        const RunOptions options = options_of(parse(c.words, bootstrap));
        EXPECT_EQ(options.run_ignored, c.run_ignored);
        EXPECT_EQ(options.run_tests, c.run_tests);
        EXPECT_EQ(options.bench_benchmarks, c.bench);
        EXPECT_EQ(options.filter_exact, c.exact);
        EXPECT_EQ(options.show_output, c.show_output);
        EXPECT_EQ(options.fail_fast, c.gated);
        EXPECT_EQ(options.force_run_in_process, c.gated);
        EXPECT_EQ(options.exclude_should_panic, c.gated);
    }
}

TEST(CommandLineSettingsTest, ReadsColorAndFormat) {
    struct Case {
        Words words;
        ColorChoice color;
        OutputFormat format;
    };
    // json and junit need the unstable switch; pretty and terse do not. -q means terse as long as
    // no --format is given.
    const Case cases[] = {
        {{"--color=auto"}, ColorChoice::automatic, OutputFormat::pretty},
        {{"--color", "always"}, ColorChoice::always, OutputFormat::pretty},
        {{"--color=never"}, ColorChoice::never, OutputFormat::pretty},
        {{"--quiet"}, ColorChoice::automatic, OutputFormat::terse},
        {{"--format=terse"}, ColorChoice::automatic, OutputFormat::terse},
        {{"--format", "pretty"}, ColorChoice::automatic, OutputFormat::pretty},
        // A given format wins over -q, wherever it stands.
        {{"-q", "--format=pretty"}, ColorChoice::automatic, OutputFormat::pretty},
        {{"--format=pretty", "-q"}, ColorChoice::automatic, OutputFormat::pretty},
        {{"-Zunstable-options", "--format=json"}, ColorChoice::automatic, OutputFormat::json},
        {{"-Zunstable-options", "--format", "junit"}, ColorChoice::automatic, OutputFormat::junit},
        {{"-qZunstable-options", "--format=json"}, ColorChoice::automatic, OutputFormat::json},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        const RunOptions options = options_of(parse(c.words, bootstrap));
        EXPECT_EQ(options.color, c.color);
        EXPECT_EQ(options.format, c.format);
    }
}

TEST(CommandLineSettingsTest, ReadsNumbers) {
    struct Case {
        Words words;
        std::optional<std::size_t> threads;
        std::optional<std::uint64_t> seed;
    };
    // One leading plus sign and leading zeros are accepted. 18446744073709551615 is 2^64 - 1, the
    // largest 64-bit value. The braces in std::size_t{...} turn a narrowing into a compile error,
    // so this table builds only where size_t has at least 64 bits.
    const Case cases[] = {
        {{"--test-threads=1"}, 1, std::nullopt},
        {{"--test-threads", "+4"}, 4, std::nullopt},
        {{"--test-threads=007"}, 7, std::nullopt},
        {{"--test-threads=18446744073709551615"}, std::size_t{18446744073709551615u}, std::nullopt},
        {{"-Zunstable-options", "--shuffle-seed=+7"}, std::nullopt, 7},
        {{"-Zunstable-options", "--shuffle-seed", "0"}, std::nullopt, 0},
        {{"-Zunstable-options", "--shuffle-seed=18446744073709551615"}, std::nullopt, 18446744073709551615u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        const RunOptions options = options_of(parse(c.words, bootstrap));
        EXPECT_EQ(options.test_threads, c.threads);
        EXPECT_EQ(options.shuffle_seed, c.seed);
        // Even a seed of 0 asks for shuffling.
        EXPECT_EQ(options.shuffle, c.seed.has_value());
    }
}

TEST(CommandLineSettingsTest, GivesTheReasonANumberIsRefused) {
    struct Case {
        std::string value;
        std::string reason;
    };
    // A lone sign is an invalid digit, not an empty string, and blanks are not trimmed.
    // 18446744073709551616 is one more than the largest 64-bit value, so it is the smallest number
    // that is too large.
    const Case cases[] = {
        {"", "cannot parse integer from empty string"},
        {"-1", "invalid digit found in string"},
        {"-", "invalid digit found in string"},
        {"+", "invalid digit found in string"},
        {"++1", "invalid digit found in string"},
        {"1x", "invalid digit found in string"},
        {" 1", "invalid digit found in string"},
        {"1 ", "invalid digit found in string"},
        {"1.5", "invalid digit found in string"},
        {"18446744073709551616", "number too large to fit in target type"},
        {"99999999999999999999999", "number too large to fit in target type"},
    };
    for (const Case& c : cases) {
        // The brackets make the blanks in " 1" and "1 " visible, and the empty value too.
        SCOPED_TRACE("[" + c.value + "]");
        // As a separate argument, so that "-1" is taken as the value.
        EXPECT_EQ(describe(parse({"--test-threads", c.value})),
                  "error: argument for --test-threads must be a number > 0 (error: " + c.reason + ")");
        // Both options give the same reason for the same text; the wording around it differs,
        // because 0 is a valid seed but not a valid thread count.
        EXPECT_EQ(describe(parse({"-Zunstable-options", "--shuffle-seed", c.value}, bootstrap)),
                  "error: argument for --shuffle-seed must be a number (error: " + c.reason + ")");
    }
}

TEST(CommandLineSettingsTest, ReportsEachSettingsError) {
    // A gated flag needs both the variable and the switch: with the variable alone it is still
    // refused. Names and values are compared whole and with their case, so HARNESS_BOOTSTRAPX,
    // "unstable-options,", "Always" and "auto " do not match. "+0" and "000" are valid numbers
    // equal to 0, so they get the message about 0 and not the one about digits.
    const ResultCase cases[] = {
        {{"-Z", "unstable-options"}, {}, z_refused},
        {{"-Zunstable-options"}, {{"HARNESS_BOOTSTRAPX", "1"}}, z_refused},
        {{"-Z", "unstable"}, bootstrap, "error: Unrecognized option to `Z`"},
        {{"-Z", ""}, bootstrap, "error: Unrecognized option to `Z`"},
        {{"-Z", "-Z"}, bootstrap, "error: Unrecognized option to `Z`"},
        {{"-Zunstable-options,"}, bootstrap, "error: Unrecognized option to `Z`"},
        {{"--force-run-in-process"}, bootstrap, gated_flag("force-run-in-process")},
        {{"--exclude-should-panic"}, bootstrap, gated_flag("exclude-should-panic")},
        {{"--fail-fast"}, bootstrap, gated_flag("fail-fast")},
        {{"--report-time"}, bootstrap, gated_flag("report-time")},
        {{"--ensure-time"}, bootstrap, gated_flag("ensure-time")},
        {{"--shuffle"}, bootstrap, gated_flag("shuffle")},
        {{"--shuffle-seed=1"}, bootstrap, "error: the \"shuffle-seed\" option" + toolchain_only},
        {{"--include-ignored", "--ignored"},
         {},
         "error: the options --include-ignored and --ignored are mutually exclusive"},
        {{"--test-threads=0"}, {}, "error: argument for --test-threads must not be 0"},
        {{"--test-threads=+0"}, {}, "error: argument for --test-threads must not be 0"},
        {{"--test-threads", "000"}, {}, "error: argument for --test-threads must not be 0"},
        {{"--color=bad"}, {}, "error: argument for --color must be auto, always, or never (was bad)"},
        {{"--color=Always"}, {}, "error: argument for --color must be auto, always, or never (was Always)"},
        {{"--color", ""}, {}, "error: argument for --color must be auto, always, or never (was )"},
        {{"--color", "auto "}, {}, "error: argument for --color must be auto, always, or never (was auto )"},
        {{"--format=json"}, bootstrap, "error: the \"json\" format" + toolchain_only},
        {{"--format", "junit"}, bootstrap, "error: the \"junit\" format" + toolchain_only},
        {{"--format=xml"}, {}, "error: argument for --format must be pretty, terse, json or junit (was xml)"},
        {{"-Zunstable-options", "--format=JSON"},
         bootstrap,
         "error: argument for --format must be pretty, terse, json or junit (was JSON)"},
        {{"--format="}, {}, "error: argument for --format must be pretty, terse, json or junit (was )"},
        {{"-q", "--format=quiet"}, {}, "error: argument for --format must be pretty, terse, json or junit (was quiet)"},
    };
    expect_results(cases);
}

// Taken together, the rows fix the order of the checks: syntax, the -Z switch, the gated flags,
// the time thresholds, the shuffle seed, the --ignored conflict, --test-threads, --color and last
// --format. When a check is moved or added, the message a user sees for a command line with two
// mistakes changes, and a row here should say which one wins.
TEST(CommandLineOrderTest, TheEarlierStepsErrorIsReported) {
    // The later step's mistake comes first on the command line.
    const ResultCase cases[] = {
        {{"--fail-fast", "-Z", "unstable-options"}, {}, z_refused},
        {{"--format=xml", "-Zbad"}, bootstrap, "error: Unrecognized option to `Z`"},
        {{"--shuffle-seed=1", "-Zbad"}, bootstrap, "error: Unrecognized option to `Z`"},
        // Within the gated flags their own order decides.
        {{"--ensure-time", "--report-time", "--fail-fast", "--exclude-should-panic", "--force-run-in-process"},
         {},
         gated_flag("force-run-in-process")},
        {{"--ensure-time", "--report-time"}, {}, gated_flag("report-time")},
        // A refused time flag reads no threshold.
        {{"--report-time"}, {{"HARNESS_TIME_UNIT", "bad"}}, gated_flag("report-time")},
        {{"--shuffle", "--fail-fast"}, {}, gated_flag("fail-fast")},
        {{"--shuffle-seed=x", "--exclude-should-panic"}, {}, gated_flag("exclude-should-panic")},
        {{"--format=json", "--fail-fast"}, {}, gated_flag("fail-fast")},
        {{"--shuffle-seed=x", "-Zunstable-options", "--report-time"},
         with_bootstrap({{"HARNESS_TIME_UNIT", "5"}}),
         "stop: Duration variable HARNESS_TIME_UNIT expected to have 2 numbers separated by comma, but got 5"},
        {{"-Zunstable-options", "--report-time"},
         with_bootstrap({{"HARNESS_TIME_DOC", "5"}, {"HARNESS_SHUFFLE_SEED", "x"}}),
         "stop: Duration variable HARNESS_TIME_DOC expected to have 2 numbers separated by comma, but got 5"},
        {{"--shuffle-seed=1", "--shuffle"}, {}, gated_flag("shuffle")},
        {{"--include-ignored", "--ignored", "--shuffle-seed=1"},
         {},
         "error: the \"shuffle-seed\" option" + toolchain_only},
        {{"--include-ignored", "--ignored", "-Zunstable-options", "--shuffle-seed=x"},
         bootstrap,
         "error: argument for --shuffle-seed must be a number (error: invalid digit found in string)"},
        {{"--include-ignored", "--ignored", "-Zunstable-options"},
         with_bootstrap({{"HARNESS_SHUFFLE_SEED", "x"}}),
         "stop: HARNESS_SHUFFLE_SEED is `x`, should be a number."},
        {{"--test-threads=0", "--ignored", "--include-ignored"},
         {},
         "error: the options --include-ignored and --ignored are mutually exclusive"},
        {{"--format=bad", "--ignored", "--include-ignored"},
         {},
         "error: the options --include-ignored and --ignored are mutually exclusive"},
        {{"--color=bad", "--test-threads=x"},
         {},
         "error: argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
        {{"--format=json", "--color=bad"}, {}, "error: argument for --color must be auto, always, or never (was bad)"},
        {{"--format=bad", "--color=bad"}, {}, "error: argument for --color must be auto, always, or never (was bad)"},
        // A syntax error comes before every setting.
        {{"--color=bad", "--frobnicate"}, {}, "error: Unrecognized option: 'frobnicate'"},
        {{"-Z", "unstable-options", "--list=1"}, {}, "error: Option 'list' does not take an argument"},
    };
    expect_results(cases);
}

// ---------------------------------------------------------------------------
// Environment

TEST(CommandLineEnvironmentTest, ReadsVariablesOnlyWhereTheyApply) {
    // `read` is the full expected set, so a needless lookup fails the test just as a forgotten one
    // does.
    struct Case {
        Words words;
        std::set<std::string> read;
    };
    // A setting given on the command line spares the lookup of its variable: --shuffle skips
    // HARNESS_SHUFFLE, --shuffle-seed skips HARNESS_SHUFFLE_SEED, and either spelling of
    // no-capture skips HARNESS_NOCAPTURE. HARNESS_BOOTSTRAP is asked for when -Z is given, and the
    // three time variables when a time flag is.
    const Case cases[] = {
        {{}, {"TESTBRIDGE_TEST_ONLY", "HARNESS_NOCAPTURE", "HARNESS_BACKTRACE"}},
        {{"--nocapture"}, {"TESTBRIDGE_TEST_ONLY", "HARNESS_BACKTRACE"}},
        {{"--no-capture"}, {"TESTBRIDGE_TEST_ONLY", "HARNESS_BACKTRACE"}},
        // Listing or benchmarking runs no test: no check fails.
        {{"--list", "--format=terse", "--test-threads=2", "--bench"}, {"TESTBRIDGE_TEST_ONLY", "HARNESS_NOCAPTURE"}},
        {{"--bench"}, {"TESTBRIDGE_TEST_ONLY", "HARNESS_NOCAPTURE"}},
        {{"-Zunstable-options"},
         {"TESTBRIDGE_TEST_ONLY", "HARNESS_BOOTSTRAP", "HARNESS_SHUFFLE", "HARNESS_SHUFFLE_SEED", "HARNESS_NOCAPTURE",
          "HARNESS_BACKTRACE"}},
        {{"-Zunstable-options", "--shuffle"},
         {"TESTBRIDGE_TEST_ONLY", "HARNESS_BOOTSTRAP", "HARNESS_SHUFFLE_SEED", "HARNESS_NOCAPTURE",
          "HARNESS_BACKTRACE"}},
        {{"-Zunstable-options", "--shuffle-seed=3"},
         {"TESTBRIDGE_TEST_ONLY", "HARNESS_BOOTSTRAP", "HARNESS_SHUFFLE", "HARNESS_NOCAPTURE", "HARNESS_BACKTRACE"}},
        {{"-Zunstable-options", "--report-time", "--no-capture"},
         {"TESTBRIDGE_TEST_ONLY", "HARNESS_BOOTSTRAP", "HARNESS_TIME_UNIT", "HARNESS_TIME_INTEGRATION",
          "HARNESS_TIME_DOC", "HARNESS_SHUFFLE", "HARNESS_SHUFFLE_SEED", "HARNESS_BACKTRACE"}},
        {{"--ensure-time", "-Zunstable-options", "--nocapture", "--shuffle", "--shuffle-seed=1"},
         {"TESTBRIDGE_TEST_ONLY", "HARNESS_BOOTSTRAP", "HARNESS_TIME_UNIT", "HARNESS_TIME_INTEGRATION",
          "HARNESS_TIME_DOC", "HARNESS_BACKTRACE"}},
    };
    // The values are all valid, so no lookup stops the parse early and cuts the record short. The
    // filter and backtrace variables are left unset; their lookups are recorded all the same.
    const Variables everything = with_bootstrap({
        {"HARNESS_NOCAPTURE", "1"},
        {"HARNESS_SHUFFLE", "1"},
        {"HARNESS_SHUFFLE_SEED", "9"},
        {"HARNESS_TIME_UNIT", "1,2"},
        {"HARNESS_TIME_INTEGRATION", "3,4"},
        {"HARNESS_TIME_DOC", "5,6"},
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words));
        Environment environment(everything);
        // Checked as well as the record, because an error would end the parse before the later
        // variables were asked for.
        EXPECT_EQ(describe(parse(c.words, environment)), "options");
        EXPECT_EQ(environment.read, c.read);
    }
}

// The variable's filter is added after those from the command line, as one filter even when it
// holds a space. An empty one is dropped: {"a"} with an empty variable leaves just "a".
TEST(CommandLineEnvironmentTest, TheCallersFilterJoinsTheFreeArguments) {
    struct Case {
        Words words;
        std::optional<std::string> filter;
        Words filters;
    };
    const Case cases[] = {
        {{}, "linker", {"linker"}},
        {{"a", "b"}, "linker", {"a", "b", "linker"}},
        {{"--exact", "--", "-x"}, "has space", {"-x", "has space"}},
        // An empty filter would select everything beside the others.
        {{"a"}, "", {"a"}},
        {{"a"}, std::nullopt, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words) + " " + c.filter.value_or("(unset)"));
        // An unset filter must give an empty map, not an entry with empty text, or the last two
        // rows would test the same thing.
        const RunOptions options =
            options_of(parse(c.words, c.filter ? Variables{{"TESTBRIDGE_TEST_ONLY", *c.filter}} : Variables{}));
        EXPECT_EQ(options.filters, c.filters);
    }
}

// The text must be exactly "1": "1 ", "11", "yes" and "full" do not count. HARNESS_NOCAPTURE and
// HARNESS_SHUFFLE work the other way round, where any text but "0" turns the setting on.
TEST(CommandLineEnvironmentTest, BacktracesAreShownOnlyForBacktraceOne) {
    struct Case {
        std::optional<std::string> value;
        bool shown = false;
    };
    const Case cases[] = {{"1", true},   {"0", false}, {"full", false}, {"yes", false},
                          {"1 ", false}, {"", false},  {"11", false},   {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        Environment environment(c.value ? Variables{{"HARNESS_BACKTRACE", *c.value}} : Variables{});
        const CommandLine result = parse({}, environment);
        // Fatal, because `std::get` below throws when the result holds another kind; it ends the
        // test, so later values are then not tried.
        ASSERT_EQ(describe(result), "options");
        EXPECT_EQ(std::get<harness::RunOptions>(result).backtraces, c.shown);
    }
}

// Both variables hold bad values that would give a stop if they were read. The record holds one
// name, so the switch is judged before the time, shuffle, filter, capture and backtrace variables
// are asked for.
TEST(CommandLineEnvironmentTest, RefusedUnstableSwitchReadsOnlyTheBootstrapVariable) {
    Environment environment({{"HARNESS_SHUFFLE_SEED", "x"}, {"HARNESS_TIME_UNIT", "x"}});
    EXPECT_EQ(describe(parse({"-Zunstable-options", "--report-time"}, environment)), z_refused);
    EXPECT_EQ(environment.read, std::set<std::string>{"HARNESS_BOOTSTRAP"});
}

TEST(CommandLineEnvironmentTest, ReadsCaptureAndShuffleVariables) {
    struct Case {
        Words words;
        Variables variables;
        bool no_capture;
        bool shuffle;
        std::optional<std::uint64_t> seed;
    };
    // "0" is the one text that counts as off for HARNESS_NOCAPTURE and HARNESS_SHUFFLE; empty
    // text, "00" and "false" count as on. A flag wins over a variable set to "0". A seed from
    // either source turns shuffling on, even beside HARNESS_SHUFFLE=0. With --shuffle-seed=7 the
    // bad seed variable does no harm, since it is not read.
    const Case cases[] = {
        {{}, {{"HARNESS_NOCAPTURE", "1"}}, true, false, std::nullopt},
        {{}, {{"HARNESS_NOCAPTURE", "0"}}, false, false, std::nullopt},
        {{}, {{"HARNESS_NOCAPTURE", ""}}, true, false, std::nullopt},
        {{}, {{"HARNESS_NOCAPTURE", "00"}}, true, false, std::nullopt},
        {{}, {{"HARNESS_NOCAPTURE", "false"}}, true, false, std::nullopt},
        {{"--nocapture"}, {{"HARNESS_NOCAPTURE", "0"}}, true, false, std::nullopt},
        {{"--no-capture"}, {}, true, false, std::nullopt},
        // The shuffle variables need the switch.
        {{}, {{"HARNESS_SHUFFLE", "1"}, {"HARNESS_SHUFFLE_SEED", "5"}}, false, false, std::nullopt},
        {{}, {{"HARNESS_SHUFFLE_SEED", "x"}}, false, false, std::nullopt},
        {{"-Zunstable-options"}, with_bootstrap({{"HARNESS_SHUFFLE", "1"}}), false, true, std::nullopt},
        {{"-Zunstable-options"}, with_bootstrap({{"HARNESS_SHUFFLE", "0"}}), false, false, std::nullopt},
        {{"-Zunstable-options"}, with_bootstrap({{"HARNESS_SHUFFLE", ""}}), false, true, std::nullopt},
        {{"-Zunstable-options"}, with_bootstrap({{"HARNESS_SHUFFLE", "00"}}), false, true, std::nullopt},
        {{"-Zunstable-options", "--shuffle"}, with_bootstrap({{"HARNESS_SHUFFLE", "0"}}), false, true, std::nullopt},
        {{"-Zunstable-options"}, with_bootstrap({{"HARNESS_SHUFFLE_SEED", "42"}}), false, true, 42},
        {{"-Zunstable-options"}, with_bootstrap({{"HARNESS_SHUFFLE_SEED", "+42"}}), false, true, 42},
        {{"-Zunstable-options"},
         with_bootstrap({{"HARNESS_SHUFFLE_SEED", "18446744073709551615"}}),
         false,
         true,
         18446744073709551615u},
        {{"-Zunstable-options"},
         with_bootstrap({{"HARNESS_SHUFFLE", "0"}, {"HARNESS_SHUFFLE_SEED", "3"}}),
         false,
         true,
         3},
        {{"-Zunstable-options", "--shuffle-seed=7"}, with_bootstrap({{"HARNESS_SHUFFLE_SEED", "x"}}), false, true, 7},
        // Any text, even an empty one, allows the switch.
        {{"-Zunstable-options"}, {{"HARNESS_BOOTSTRAP", ""}}, false, false, std::nullopt},
        {{"-Zunstable-options"}, {{"HARNESS_BOOTSTRAP", "0"}}, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // The variables are part of the trace because many rows share the same words.
        SCOPED_TRACE(words_of(c.words) + " " + testing::PrintToString(c.variables));
        const RunOptions options = options_of(parse(c.words, c.variables));
        EXPECT_EQ(options.no_capture, c.no_capture);
        EXPECT_EQ(options.shuffle, c.shuffle);
        EXPECT_EQ(options.shuffle_seed, c.seed);
    }
}

TEST(CommandLineEnvironmentTest, ReadsTimeThresholds) {
    struct Case {
        Words words;
        Variables variables;
        std::string expected;
    };
    const Words report{"-Zunstable-options", "--report-time"};
    // A variable replaces the pair of its own kind and leaves the other two at their defaults.
    // With both time flags, --ensure-time decides. Equal numbers are allowed, as in "7,7" and
    // "0,0". "007,08" gives 7 and 8, so the numbers are read as decimal and a leading zero does
    // not mean octal. Without a time flag even "bad" has no effect.
    const Case cases[] = {
        {{}, {{"HARNESS_TIME_UNIT", "1,2"}}, "none"},
        {{"-Zunstable-options"}, {{"HARNESS_TIME_UNIT", "bad"}}, "none"},
        {report, {}, "report unit 50,100 integration 500,1000 doc 500,1000"},
        {{"-Zunstable-options", "--ensure-time"}, {}, "ensure unit 50,100 integration 500,1000 doc 500,1000"},
        {{"-Zunstable-options", "--ensure-time", "--report-time"},
         {},
         "ensure unit 50,100 integration 500,1000 doc 500,1000"},
        {report, {{"HARNESS_TIME_UNIT", "10,20"}}, "report unit 10,20 integration 500,1000 doc 500,1000"},
        {report, {{"HARNESS_TIME_INTEGRATION", "+1,+2"}}, "report unit 50,100 integration 1,2 doc 500,1000"},
        {report, {{"HARNESS_TIME_DOC", "7,7"}}, "report unit 50,100 integration 500,1000 doc 7,7"},
        {report,
         {{"HARNESS_TIME_UNIT", "0,0"}, {"HARNESS_TIME_INTEGRATION", "007,08"}, {"HARNESS_TIME_DOC", "1,99999"}},
         "report unit 0,0 integration 7,8 doc 1,99999"},
        {report,
         {{"HARNESS_TIME_DOC", "18446744073709551615,18446744073709551615"}},
         "report unit 50,100 integration 500,1000 doc 18446744073709551615,18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(words_of(c.words) + " " + testing::PrintToString(c.variables));
        // The bootstrap variable is added to every row; the first still gives "none", since the
        // switch and a time flag are needed as well.
        EXPECT_EQ(describe(options_of(parse(c.words, with_bootstrap(c.variables))).time_options), c.expected);
    }
}

TEST(CommandLineEnvironmentTest, StopsOnABadVariable) {
    const Words report{"-Zunstable-options", "--report-time"};
    // The refused text is added at the end, so for an empty variable the message ends with the
    // blank after "got". The same goes for `unit_part` and an empty part.
    const std::string no_comma =
        "stop: Duration variable HARNESS_TIME_UNIT expected to have 2 numbers separated by "
        "comma, but got ";
    const std::string unit_part =
        "stop: Duration value in variable HARNESS_TIME_UNIT is expected to be a number, but got ";
    // This message names no variable, so it is the same whichever pair has a warn time above its
    // critical time.
    const std::string warn_above = "stop: Test execution warn time should be less or equal to the critical time";
    // A threshold is split at its first comma: "50,100,200" gives "50" and "100,200", and the
    // second part is refused as no number. Text without a comma gets the other message, even when
    // it is no number either, like "+". A number too large for 64 bits is also reported as no
    // number. The order of the pair is checked after both parts are read: 200,100 is refused
    // because 200 is above 100.
    const ResultCase cases[] = {
        {{"-Zunstable-options"},
         with_bootstrap({{"HARNESS_SHUFFLE_SEED", "abc"}}),
         "stop: HARNESS_SHUFFLE_SEED is `abc`, should be a number."},
        {{"-Zunstable-options"},
         with_bootstrap({{"HARNESS_SHUFFLE_SEED", ""}}),
         "stop: HARNESS_SHUFFLE_SEED is ``, should be a number."},
        {{"-Zunstable-options"},
         with_bootstrap({{"HARNESS_SHUFFLE_SEED", "-5"}}),
         "stop: HARNESS_SHUFFLE_SEED is `-5`, should be a number."},
        {{"-Zunstable-options", "--shuffle"},
         with_bootstrap({{"HARNESS_SHUFFLE_SEED", "18446744073709551616"}}),
         "stop: HARNESS_SHUFFLE_SEED is `18446744073709551616`, should be a number."},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "100"}}), no_comma + "100"},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", ""}}), no_comma},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "50;100"}}), no_comma + "50;100"},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "x,100"}}), unit_part + "x"},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", ",100"}}), unit_part},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "50,"}}), unit_part},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", ","}}), unit_part},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "50,100,200"}}), unit_part + "100,200"},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", " 50,100"}}), unit_part + " 50"},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "50,1e3"}}), unit_part + "1e3"},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "-1,100"}}), unit_part + "-1"},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "18446744073709551616,1"}}), unit_part + "18446744073709551616"},
        {report, with_bootstrap({{"HARNESS_TIME_UNIT", "200,100"}}), warn_above},
        {{"-Zunstable-options", "--ensure-time"},
         with_bootstrap({{"HARNESS_TIME_INTEGRATION", "1001,1000"}}),
         warn_above},
        {report, with_bootstrap({{"HARNESS_TIME_DOC", "+"}}),
         "stop: Duration variable HARNESS_TIME_DOC expected to have 2 numbers separated by comma, but got +"},
        // Unit, integration and doc are read in that order.
        {report,
         with_bootstrap({{"HARNESS_TIME_UNIT", "1,2"}, {"HARNESS_TIME_INTEGRATION", "5"}, {"HARNESS_TIME_DOC", "x,1"}}),
         "stop: Duration variable HARNESS_TIME_INTEGRATION expected to have 2 numbers separated by comma, but got 5"},
        {report, with_bootstrap({{"HARNESS_TIME_INTEGRATION", "5,x"}, {"HARNESS_TIME_DOC", "9"}}),
         "stop: Duration value in variable HARNESS_TIME_INTEGRATION is expected to be a number, but got x"},
    };
    expect_results(cases);
}

// ---------------------------------------------------------------------------
// Help screen

constexpr std::size_t help_column = 24;
// The most bytes of help text on one line, counted after the left column: 24 + 54 makes 78 for the
// whole line.
constexpr std::size_t help_width = 54;

// Gives one line more than there are newlines, so text that ends in a newline has an empty last
// line, and empty text gives one empty line.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `<=` and not `<` keeps that last empty line: for "a\n", of size 2, the first round ends with
    // start at 2, and a second round adds "". Then start is 3 and the loop ends.
    while (start <= text.size()) {
        // `find` gives npos when no newline is left, and `min` turns that into the end of the
        // text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool starts_with_column_indent(std::string_view line) {
    // For a line of nothing but blanks, or an empty one, the search gives npos, which is above any
    // column; the size check is what keeps short lines of that sort out. A blank line of 24 or
    // more spaces does count as indented.
    return line.size() >= help_column && line.find_first_not_of(' ') >= help_column;
}

// Keeps the lines as printed, with left side and indent; `help_lines` takes those off.
struct HelpRow {
    std::string first_line;
    std::vector<std::string> more_lines;
};

// The rows between "Options:" and the blank lines that end them.
std::vector<HelpRow> help_rows(std::string_view help) {
    // Begins with two newlines, so the heading is found only at the start of a line with a blank
    // line above it.
    const std::string_view header = "\n\nOptions:\n";
    const std::size_t begin = help.find(header);
    // Without the heading `begin` is npos and the sum wraps round to 10. That is defined for
    // unsigned numbers, and the check below catches the case before either position is used for
    // cutting. Three newlines are the end of the last row and two blank lines.
    const std::size_t end = help.find("\n\n\n", begin + header.size());
    if (begin == std::string_view::npos || end == std::string_view::npos) {
        ADD_FAILURE() << "no option rows in:\n" << help;
        // The tests that call this compare the number of rows with a fatal assertion first, so an
        // empty result ends them before a row is indexed.
        return {};
    }
    std::vector<HelpRow> rows;
    // The cut leaves out the newline that ends the last row, so `lines_of` adds no empty line that
    // would pass for a row.
    for (std::string& line : lines_of(help.substr(begin + header.size(), end - begin - header.size()))) {
        // An indented line goes on with the row above it. If it comes first there is no row to add
        // to, so it starts one, and the mismatch shows up in the comparison.
        if (starts_with_column_indent(line) && !rows.empty()) {
            rows.back().more_lines.push_back(std::move(line));
        } else {
            rows.push_back({std::move(line), {}});
        }
    }
    return rows;
}

// The help's lines of a row whose left side is `head`, checked against the
// column layout on the way.
std::vector<std::string> help_lines(const HelpRow& row, std::string_view head) {
    std::vector<std::string> lines;
    // A left side shorter than 24 shares its line with the start of the help; a longer one stands
    // alone and the help starts on the next line. "    -Z unstable-options" has 23 bytes and is
    // filled up with one blank. "        --include-ignored " has 26, its final blank included, and
    // must be the whole first line.
    if (head.size() < help_column) {
        const std::string padded = std::string(head) + std::string(help_column - head.size(), ' ');
        EXPECT_TRUE(row.first_line.starts_with(padded)) << "[" << row.first_line << "]";
        EXPECT_GT(row.first_line.size(), help_column) << "[" << row.first_line << "]";
        // The checks above do not end the function, and `substr` throws when the line is shorter
        // than the column, so the size is tested again.
        if (row.first_line.size() > help_column) lines.push_back(row.first_line.substr(help_column));
    } else {
        EXPECT_EQ(row.first_line, head);
        EXPECT_FALSE(row.more_lines.empty());
    }
    for (const std::string& more : row.more_lines) {
        EXPECT_TRUE(starts_with_column_indent(more)) << "[" << more << "]";
        // `min` has the same purpose: a line shorter than the column becomes empty text instead of
        // an exception, and the check below reports it.
        lines.push_back(more.substr(std::min(help_column, more.size())));
    }
    for (const std::string& line : lines) {
        // `empty` has to come first, because `front` and `back` need at least one character. No
        // blanks at either end also means that `joined` puts back exactly one between two words.
        EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << "[" << line << "]";
    }
    return lines;
}

// Undoes the wrapping, so the expected texts can be written without caring where the lines break.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

// When `ending` is given, the middle of the help is not compared. An empty `text` then matches any
// beginning, as for --force-run-in-process, where the last word alone is checked.
struct RowCase {
    std::string_view head;
    std::string_view text;  // the whole help, or its beginning when `ending` is given
    std::string_view ending;
};

// Left sides as printed, up to column 24, with the help's words joined by
// single spaces.
constexpr RowCase visible_rows[] = {
    {"        --include-ignored ", "Run ignored and not ignored tests", ""},
    {"        --ignored ", "Run only ignored tests", ""},
    {"        --force-run-in-process ", "", "process"},
    {"        --exclude-should-panic ", "Excludes tests marked as should_panic", ""},
    {"        --test ", "Run tests and not benchmarks", ""},
    {"        --bench ", "Run benchmarks instead of tests", ""},
    {"        --list ", "List all tests and benchmarks", ""},
    {"        --fail-fast ", "Don't start new tests after the first failure", ""},
    {"    -h, --help ", "Display this message", ""},
    {"        --logfile PATH", "Write logs to the specified file (deprecated)", ""},
    {"        --no-capture ", "don't capture stdout/stderr of each task, allow printing directly", ""},
    {"        --test-threads n_threads", "Number of threads used for running tests in parallel", ""},
    {"        --skip FILTER", "Skip tests whose names contain FILTER (this flag can be used multiple times)", ""},
    {"    -q, --quiet ", "Display one character per test instead of one line. Alias to --format=terse", ""},
    {"        --exact ", "Exactly match filters rather than by substring", ""},
    {"        --color auto|always|never",
     "Configure coloring of output: auto = colorize if stdout is a tty and tests are run on serially (default); "
     "always = always colorize output; never = never colorize output;",
     ""},
    {"        --format pretty|terse|json|junit",
     "Configure formatting of output: pretty = Print verbose output; terse = Display one character per test; "
     "json = Output a json document; junit = Output a JUnit document",
     ""},
    {"        --show-output ", "Show captured stdout of successful tests", ""},
    {"    -Z unstable-options", "", "unstable-options = Allow use of experimental features"},
    {"        --report-time ", "Show execution time of each test.",
     "Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`. Durations must be specified in "
     "milliseconds, e.g. `500,2000` means that the warn time is 0.5 seconds, and the critical time is 2 seconds. "
     "Not available for --format=terse"},
    {"        --ensure-time ", "Treat excess of the test execution time limit as error.",
     "Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`. `CRITICAL_TIME` here means the "
     "limit that should not be exceeded by test."},
    {"        --shuffle ", "Run tests in random order", ""},
    {"        --shuffle-seed SEED", "Run tests in random order; seed the random number generator with SEED", ""},
};

TEST(HelpTextTest, StartsWithTheUsageLineForTheProgramAsGiven) {
    for (const std::string_view program : {"shopify_sync_tests", "./build/my tests", "C:\\t\\x.exe", "..."}) {
        SCOPED_TRACE(program);
        const std::string help = harness::help_text(program);
        // The program goes in unchanged: no quotes around a name with a blank, and no directory
        // cut from a path.
        EXPECT_TRUE(help.starts_with("Usage: " + std::string(program) + " [OPTIONS] [FILTERS...]\n\nOptions:\n"))
            << help.substr(0, help.find("Options:"));
    }
}

TEST(HelpTextTest, ShowsOneRowPerVisibleOptionInTableOrder) {
    const std::string help = harness::help_text("prog");
    const std::vector<HelpRow> rows = help_rows(help);
    // Fatal, because the loop indexes `visible_rows` with the positions of `rows`. Rows are
    // matched by position, so a new visible option needs an entry at the same place in the table.
    ASSERT_EQ(rows.size(), std::size(visible_rows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowCase& expected = visible_rows[i];
        SCOPED_TRACE(expected.head);
        const std::string text = joined(help_lines(rows[i], expected.head));
        if (expected.ending.empty()) {
            EXPECT_EQ(text, expected.text);
        } else {
            EXPECT_TRUE(text.starts_with(expected.text)) << text;
            EXPECT_TRUE(text.ends_with(expected.ending)) << text;
        }
    }
    // The two time options say which variables hold the thresholds.
    for (const std::size_t i : {std::size_t{19}, std::size_t{20}}) {
        // 19 and 20 are the places of --report-time and --ensure-time in `visible_rows`, counted
        // from 0. A row added above them moves both numbers.
        const std::string text = joined(help_lines(rows[i], visible_rows[i].head));
        for (const std::string_view name : {"HARNESS_TIME_UNIT", "HARNESS_TIME_INTEGRATION", "HARNESS_TIME_DOC"}) {
            // The names stand in the middle of the help, which the checks of its beginning and
            // ending above do not cover.
            EXPECT_NE(text.find(name), std::string::npos) << visible_rows[i].head << ": " << text;
        }
    }
    // The shown spelling is "no-capture", with a dash, so this search finds nothing but the hidden
    // --nocapture, which the parser accepts all the same.
    EXPECT_EQ(help.find("nocapture"), std::string::npos);
    // The search minds the case: the help of --logfile does contain "(deprecated)" in small
    // letters.
    EXPECT_EQ(help.find("Deprecated"), std::string::npos);
}

TEST(HelpTextTest, WrapsEachHelpIntoFullLinesOfAtMost54Bytes) {
    // The rows hold their own copies of the text, so the help need not live beyond this statement.
    const std::vector<HelpRow> rows = help_rows(harness::help_text("prog"));
    ASSERT_EQ(rows.size(), std::size(visible_rows));
    std::size_t wrapped_rows = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(visible_rows[i].head);
        const std::vector<std::string> lines = help_lines(rows[i], visible_rows[i].head);
        if (lines.size() > 1) ++wrapped_rows;
        for (std::size_t j = 0; j < lines.size(); ++j) {
            const std::string& line = lines[j];
            // A word is not split, so a line may be longer than 54 bytes if it is a single word.
            EXPECT_TRUE(line.size() <= help_width || line.find(' ') == std::string::npos) << "[" << line << "]";
            EXPECT_EQ(line.find("  "), std::string::npos) << "[" << line << "]";
            // The last line has no next word to compare with and may be as short as it likes.
            if (j + 1 < lines.size()) {
                // The next line's first word would not have fitted.
                const std::size_t first_word = lines[j + 1].find(' ');
                // A next line without a blank is one word, so its whole length counts.
                const std::size_t word = first_word == std::string::npos ? lines[j + 1].size() : first_word;
                // The 1 is the blank between them. After a line of 50 bytes, a next word of 3
                // would make 54 and should have stayed on that line; one of 4 makes 55 and has to
                // wrap.
                EXPECT_GT(line.size() + 1 + word, help_width) << "[" << line << "] then [" << lines[j + 1] << "]";
            }
        }
    }
    // The long texts must actually wrap for the checks above to bite.
    EXPECT_GE(wrapped_rows, 6u);
}

TEST(HelpTextTest, EndsWithTheExplanationAndANewline) {
    const std::string help = harness::help_text("prog");
    // Depends on where the last help wraps: "Run tests in random order; seed the random number"
    // has 49 bytes, and " generator" would make 59, so "generator with SEED" is the last line. A
    // change to that text or to the width may need a change here. The two blank lines after it are
    // the ones `help_rows` looks for.
    const std::string last_row_end =
        "generator with SEED\n\n\nThe FILTER string is tested against the name of all tests";
    EXPECT_NE(help.find(last_row_end), std::string::npos);
    EXPECT_NE(help.find("\nTest Attributes:\n"), std::string::npos);
    EXPECT_TRUE(help.ends_with("\n"));
}

}  // namespace
