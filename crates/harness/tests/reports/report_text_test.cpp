/*
 * Checks the text of the console report and the JUnit document, from single pieces such as the
 * start line, a results block and the summary up to the events of a whole run. The pieces are
 * built in memory, while whatever goes through a ReportStream is caught by pointing standard
 * output at a temporary file. Small helpers build descriptors and results, send a report its
 * events in the order of a run and hand back the captured bytes. The console texts are compared
 * whole, so a changed space or blank line fails a test.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "execution/run_tally.hpp"
#include "reports/junit_report.hpp"
#include "reports/pretty_report.hpp"
#include "reports/report_stream.hpp"
#include "reports/summary_text.hpp"
#include "support/test_platform.hpp"

namespace {

using namespace std::chrono_literals;
using harness::RunTally;
using harness::TestOutput;

// Just the count 1 takes the singular; 0 is plural. Whether a seed is named depends on its
// presence and not on its value, so seed 0 still appears, and the largest 64-bit value must come
// out unshortened.
TEST(RunStartText, CountsTestsAndNamesTheShuffleSeed) {
    struct Case {
        std::size_t count;
        std::optional<std::uint64_t> seed;
        std::string_view expected;
    };
    const std::array cases{
        Case{0, std::nullopt, "\nrunning 0 tests\n"},
        Case{1, std::nullopt, "\nrunning 1 test\n"},
        Case{3, std::nullopt, "\nrunning 3 tests\n"},
        Case{2, 42, "\nrunning 2 tests (shuffle seed: 42)\n"},
        Case{1, 0, "\nrunning 1 test (shuffle seed: 0)\n"},
        Case{11, std::numeric_limits<std::uint64_t>::max(),
             "\nrunning 11 tests (shuffle seed: 18446744073709551615)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        harness::ReportText out;
        // Text already there must survive, which shows that the start line is appended and does
        // not replace it.
        out += "x";
        harness::append_run_start(out, c.count, c.seed);
        EXPECT_EQ(out.text(), "x" + std::string(c.expected));
    }
}

// Joins the pieces the writer passes to its callback, so the tests do not depend on how the block
// is cut up.
std::string results_block(std::string_view title, const std::vector<TestOutput>& tests) {
    std::string out;
    harness::write_results_block([&out](std::string_view piece) { out += piece; }, title, tests);
    return out;
}

// The heading stands once above the outputs and once above the names, and neither depends on there
// being an entry.
TEST(ResultsBlock, HasBothHeadingsEvenWithoutTests) {
    const std::string out = results_block("successes", {});
    EXPECT_EQ(out, "\nsuccesses:\n\nsuccesses:\n");
}

// A test with empty output gets no `----` section, but its name is still listed.
TEST(ResultsBlock, WithoutOutputsListsOnlyTheNames) {
    const std::string out = results_block("successes", {{"beta", ""}, {"alpha", ""}});
    EXPECT_EQ(out, "\nsuccesses:\n\nsuccesses:\n    alpha\n    beta\n");
}

// The outputs keep the order of the vector, zeta before mid, while the names below are sorted. A
// newline follows each output whether or not it ends with one already, so `m out\n` leaves an
// empty line and `z out` does not.
TEST(ResultsBlock, ShowsOutputsInStoredOrderAndNamesSorted) {
    const std::vector<TestOutput> tests{
        {"zeta", "z out"},
        {"alpha", ""},
        {"mid", "m out\n"},
    };
    const std::string out = results_block("failures", tests);
    EXPECT_EQ(out,
              "\nfailures:\n"
              "\n"
              "---- zeta stdout ----\nz out\n"
              "---- mid stdout ----\nm out\n\n"
              "\nfailures:\n"
              "    alpha\n"
              "    mid\n"
              "    zeta\n");
}

// FF can start no character and becomes one U+FFFD, written EF BF BD. E2 82 are the first two
// bytes of a three-byte character, and the cut sequence is replaced as a whole, by one U+FFFD and
// not by one for each byte.
TEST(ResultsBlock, ReplacesInvalidUtf8InOutputs) {
    const std::string out = results_block("failures", {{"t", "bad \xFF byte, cut \xE2\x82"}});
    EXPECT_EQ(out,
              "\nfailures:\n\n---- t stdout ----\nbad \xEF\xBF\xBD byte, cut \xEF\xBF\xBD\n"
              "\nfailures:\n    t\n");
}

// Comparing bytes puts capitals before small letters, `test_10` before `test_2` because 1 is less
// than 2, and the name starting with C3 after all the ASCII ones. A sort by locale or by numeric
// value would give another order.
TEST(ResultsBlock, SortsNamesByBytes) {
    const std::string out = results_block("failures", {{"b", ""},
                                                       {"\xC3\xA9t\xC3\xA9", ""},
                                                       {"a_b", ""},
                                                       {"test_2", ""},
                                                       {"a", ""},
                                                       {"B", ""},
                                                       {"test_10", ""},
                                                       {"Z", ""}});
    EXPECT_EQ(out,
              "\nfailures:\n\nfailures:\n"
              "    B\n    Z\n    a\n    a_b\n    b\n    test_10\n    test_2\n    \xC3\xA9t\xC3\xA9\n");
}

std::string summary_of(const RunTally& tally) {
    harness::ReportText out;
    harness::append_summary(out, tally);
    return out.text();
}

TEST(SummaryText, GivesTheVerdictCountsAndRunTime) {
    // A tally without tests counts as a success.
    EXPECT_EQ(summary_of(RunTally{}),
              "\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.00s\n\n");

    RunTally failing;
    failing.passed = 1;
    failing.failed = 2;
    failing.ignored = 3;
    failing.measured = 4;
    failing.filtered_out = 5;
    // 1.23456789 seconds, shown with two decimals as 1.23.
    failing.run_time = 1'234'567'890ns;
    harness::ReportText out;
    // The summary brings its own leading newline, so it starts on a new line even after text that
    // does not end one.
    out += "before";
    harness::append_summary(out, failing);
    EXPECT_EQ(out.text(),
              "before\ntest result: FAILED. 1 passed; 2 failed; 3 ignored; 4 measured; 5 filtered out; "
              "finished in 1.23s\n\n");
}

// The verdict depends on failures and not on whether something passed. The run time also shows the
// rounding: 5 ms is 0.005 s and appears as 0.01s, not cut down to 0.00s.
TEST(SummaryText, IgnoredTestsDoNotFailTheRun) {
    RunTally tally;
    tally.ignored = 2;
    tally.run_time = 5ms;
    EXPECT_EQ(summary_of(tally),
              "\ntest result: ok. 0 passed; 0 failed; 2 ignored; 0 measured; 0 filtered out; finished in 0.01s\n\n");
}

// Gives what `write` sends to standard output.
template <class Write>
std::string standard_output_of(Write write) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        // Marks the calling test as failed but does not stop it; it goes on with an empty text,
        // and `write` is not run.
        ADD_FAILURE() << "no temporary file for standard output";
        return {};
    }
    {
        // The inner scope ends the redirect before the file is read back, so later output of the
        // test program does not land in it.
        StandardOutputRedirect redirect(file);
        write();
    }
    std::string text;
    // Reading has to start at the first byte again and not where the writes ended.
    std::rewind(file);
    char buffer[4096];
    // Appending by the count read keeps zero bytes, which a zero-terminated append would stop at.
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    (void)std::fclose(file);
    return text;
}

TEST(ReportStream, WritesToStandardOutput) {
    EXPECT_EQ(standard_output_of([] {
                  harness::ReportStream stream;
                  stream.write("one ");
                  // The length is given because a view made from the literal alone would end at
                  // the zero byte: 3 + 1 + 5 + 1 = 10 bytes, and with `one ` before them 14.
                  stream.write(std::string_view("two\0three\n", 10));
              }),
              std::string_view("one two\0three\n", 14));
}

TEST(ReportStream, HeldTextWaitsForTheNextWrite) {
    // Lives outside the captures, so text held during the first one can come out during the
    // second.
    harness::ReportStream stream;
    EXPECT_EQ(standard_output_of([&] {
                  stream.hold("one ");
                  harness::ReportText colored;
                  // The captured text shows a bare `two`: no colour codes reach the file.
                  colored.colored("two", harness::Color::green);
                  stream.hold(colored);
              }),
              "");
    // The held pieces come out first, in the order they were held, and then the new text.
    EXPECT_EQ(standard_output_of([&] { stream.write(" three\n"); }), "one two three\n");
    // The write before has emptied the store, so nothing is written twice.
    EXPECT_EQ(standard_output_of([&] { stream.write_held(); }), "");
}

// Held text can leave the stream in two more ways. A piece of 64 KiB comes out during hold itself,
// with no write after it, and a smaller one comes out when the stream is destroyed.
TEST(ReportStream, WritesWhatItHoldsWhenLargeOrEnding) {
    const std::string large(std::size_t{64} * 1024, 'x');
    harness::ReportStream stream;
    EXPECT_EQ(standard_output_of([&] { stream.hold(large); }), large);
    EXPECT_EQ(standard_output_of([] {
                  // Local to the lambda, so its destructor runs while standard output is still
                  // redirected.
                  harness::ReportStream ending;
                  ending.hold("left at the end\n");
              }),
              "left at the end\n");
}

TEST(ReportStream, FailedWriteThrowsWithTheSystemsDescription) {
    // Opened for reading, so a write to standard output fails once it points here.
    std::FILE* read_only = std::fopen(null_device, "r");
    ASSERT_NE(read_only, nullptr);
    // Stays empty if nothing is thrown, which keeps a missing exception apart from one with an
    // empty description.
    std::optional<std::string> error;
    {
        // The checks stand after this scope, so their messages go to the real standard output and
        // not to the file that refuses writes.
        const StandardOutputRedirect redirect(read_only);
        try {
            harness::ReportStream{}.write("lost");
        } catch (const harness::ReportWriteError& write_error) {
            error = write_error.description();
        }
    }
    (void)std::fclose(read_only);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
}

// All other fields keep their defaults, so the kind is unknown, as the JUnit expectations below
// show.
harness::TestDescriptor named(std::string name) {
    harness::TestDescriptor test;
    test.name = std::move(name);
    return test;
}

// Without a time the result counts as not timed, which the console report treats differently from
// a time of 0 ns.
harness::TestResult result_of(harness::ResultKind kind, std::optional<std::chrono::nanoseconds> time = std::nullopt) {
    return harness::TestResult{.kind = kind, .exec_time = time};
}

// Runs `events` on a report with the given options and gives what it wrote.
template <class Events>
std::string written(harness::ConsoleReportOptions options, Events events) {
    // Declared before the report, so it is destroyed after it. Both outlive the capture, so text
    // still held when `events` returns would be missing from the result; the report has to write
    // it out during its events.
    harness::ReportStream stream;
    harness::PrettyReport report(stream, options);
    return standard_output_of([&] { events(report); });
}

// The JUnit document of a run whose one test, `test`, passed.
std::string junit_document_of(const harness::TestDescriptor& test) {
    harness::ReportStream stream;
    harness::JunitReport report(stream, false);
    return standard_output_of([&] {
        // Start, results and finish come in the order of a real run. The tally is filled in by
        // hand and has to agree with the results reported.
        report.run_start(1, std::nullopt);
        report.test_result(test, result_of(harness::ResultKind::ok));
        RunTally tally;
        tally.total = 1;
        tally.passed = 1;
        (void)report.run_finish(tally);
    });
}

// The last `::` decides, even when one side is empty: `::c` has an empty class, not `unit`, and
// `a::` an empty case name. A single colon separates nothing, so `a:b` stays whole. The kind's
// name serves as the class just where no separator exists.
TEST(JunitReport, ClassesUnitAndUnknownTestsByWhatPrecedesTheLastSeparator) {
    struct Case {
        harness::TestKind kind;
        const char* name;
        const char* class_name;
        const char* case_name;
    };
    using harness::TestKind;
    const std::array cases{
        Case{TestKind::unit, "a::b::c", "a::b", "c"},
        Case{TestKind::unit, "a::b", "a", "b"},
        Case{TestKind::unit, "plain", "unit", "plain"},
        Case{TestKind::unit, "a:b", "unit", "a:b"},
        Case{TestKind::unit, "::c", "", "c"},
        Case{TestKind::unit, "::a::b", "::a", "b"},
        Case{TestKind::unit, "a::", "a", ""},
        Case{TestKind::unit, "a::b::", "a::b", ""},
        Case{TestKind::unknown, "a::b::c", "a::b", "c"},
        Case{TestKind::unknown, "plain", "unknown", "plain"},
        Case{TestKind::unknown, "::c", "", "c"},
        Case{TestKind::unknown, "a::", "a", ""},
        // Integration and doc tests keep their names whole.
        Case{TestKind::integration, "a::b::c", "integration", "a::b::c"},
        Case{TestKind::integration, "plain", "integration", "plain"},
        Case{TestKind::integration, "::c", "integration", "::c"},
        Case{TestKind::doc, "a::b::c", "doc", "a::b::c"},
        Case{TestKind::doc, "a::", "doc", "a::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TestDescriptor test = named(c.name);
        test.test_type = c.kind;
        // The time is 0 because the result carries none.
        const std::string expected =
            std::string("<testcase classname=\"") + c.class_name + "\" name=\"" + c.case_name + "\" time=\"0\"/>";
        const std::string document = junit_document_of(test);
        // Searches for the element alone, since the document has more around it, and prints the
        // whole document if it is missing.
        EXPECT_NE(document.find(expected), std::string::npos) << document;
    }
}

// The tests that a stopped run never started stand in the document, in their
// order after those it reported, as skipped test cases that say why.
TEST(JunitReport, TestsNotRunAreSkippedCasesThatSayWhy) {
    harness::ReportStream stream;
    harness::JunitReport report(stream, false);
    const std::string document = standard_output_of([&] {
        // Announces three tests although one result follows; the other two arrive through
        // test_not_run.
        report.run_start(3, std::nullopt);
        report.test_result(named("ran"), result_of(harness::ResultKind::ok));
        report.test_not_run(named("first_left"), "not run: the run was stopped <now>");
        report.test_not_run(named("second_left"), "not run: the run was stopped <now>");
        RunTally tally;
        // The tally has one pass among three tests and leaves its ignored count at 0, yet the
        // document must give the two tests that never ran as skipped.
        tally.total = 3;
        tally.passed = 1;
        (void)report.run_finish(tally);
    });
    EXPECT_NE(document.find("failures=\"0\" tests=\"3\" skipped=\"2\" >"), std::string::npos) << document;
    // Inside CDATA the `<now>` of the reason stands as it is, without escapes.
    const std::string skipped =
        "\" time=\"0\"><skipped><![CDATA[not run: the run was stopped <now>]]></skipped></testcase>";
    // One unbroken string from the first case to `<system-out/>`, so finding it proves the order
    // and that nothing stands between the cases.
    const std::string cases =
        "<testcase classname=\"unknown\" name=\"ran\" time=\"0\"/><testcase classname=\"unknown\" name=\"first_left" +
        skipped + "<testcase classname=\"unknown\" name=\"second_left" + skipped + "<system-out/>";
    EXPECT_NE(document.find(cases), std::string::npos) << document;
}

// With the default options test_start writes the name and test_result completes that line, so the
// two must alternate for each test. An ignored test goes through both as well, and its message
// follows the word `ignored`.
TEST(PrettyReport, OneThreadRunCompletesEachNameLineWithItsResult) {
    harness::TestDescriptor passes = named("passes");
    harness::TestDescriptor skipped = named("skipped");
    skipped.ignore = true;
    skipped.ignore_message = "not ready";
    harness::TestDescriptor fails = named("fails");
    // Starts as true, so the false expected below can come from run_finish alone.
    bool succeeded = true;
    const std::string out = written({}, [&](harness::PrettyReport& report) {
        report.run_start(3, std::nullopt);
        report.test_start(passes);
        report.test_result(passes, result_of(harness::ResultKind::ok));
        report.test_start(skipped);
        report.test_result(skipped, result_of(harness::ResultKind::ignored));
        report.test_start(fails);
        report.test_result(fails, result_of(harness::ResultKind::failed));
        RunTally tally;
        tally.total = 3;
        tally.passed = 1;
        tally.failed = 1;
        tally.ignored = 1;
        // Has output on purpose: `quiet` must not appear, because showing the output of passed
        // tests is off by default.
        tally.successes = {{"passes", "quiet\n"}};
        tally.failures = {{"fails", "why it failed"}};
        succeeded = report.run_finish(tally);
    });
    EXPECT_EQ(out,
              "\nrunning 3 tests\n"
              "test passes ... ok\n"
              "test skipped ... ignored, not ready\n"
              "test fails ... FAILED\n"
              "\nfailures:\n\n---- fails stdout ----\nwhy it failed\n\nfailures:\n    fails\n"
              "\ntest result: FAILED. 1 passed; 1 failed; 1 ignored; 0 measured; 0 filtered out; "
              "finished in 0.00s\n\n");
    EXPECT_FALSE(succeeded);
}

// A line consists of the name, at most one mode, the result and, if measured, the time. Several
// modes may be set at once, and then should panic goes before compile fail, which goes before
// compile.
TEST(PrettyReport, ResultLineNamesTheTestItsModeAndTime) {
    struct Case {
        const char* what;
        harness::TestDescriptor test;
        harness::TestResult result;
        std::string_view expected;
    };
    harness::TestDescriptor should_panic = named("a");
    should_panic.should_panic.expectation = harness::PanicExpectation::yes;
    harness::TestDescriptor should_panic_with_message = named("a");
    should_panic_with_message.should_panic = {harness::PanicExpectation::yes_with_message, "boom"};
    harness::TestDescriptor compile_fail = named("a");
    compile_fail.compile_fail = true;
    harness::TestDescriptor no_run = named("a");
    no_run.no_run = true;
    // Starts from the should panic test and adds the other two modes, so all three compete for the
    // one place.
    harness::TestDescriptor all_modes = should_panic;
    all_modes.compile_fail = true;
    all_modes.no_run = true;
    harness::TestDescriptor compile_fail_no_run = compile_fail;
    compile_fail_no_run.no_run = true;
    // Carries all the modes too, to show that an ignored test names none of them.
    harness::TestDescriptor ignored_with_mode = all_modes;
    ignored_with_mode.ignore = true;
    harness::TestDescriptor ignored_with_message = named("a");
    ignored_with_message.ignore = true;
    ignored_with_message.ignore_message = "slow";

    using harness::ResultKind;
    // Times have three decimals: 4 ms gives 0.004s and 1,234,500 ns gives 0.001s. A measured time
    // of 0 ns still prints as `<0.000s>`, while a result without a time prints no brackets.
    const std::vector<Case> cases{
        {"ok", named("a"), result_of(ResultKind::ok), "test a ... ok\n"},
        {"failed", named("a"), result_of(ResultKind::failed), "test a ... FAILED\n"},
        {"time limit", named("a"), result_of(ResultKind::failed_time_limit),
         "test a ... FAILED (time limit exceeded)\n"},
        {"ignored", ignored_with_mode, result_of(ResultKind::ignored), "test a ... ignored\n"},
        {"ignored with message", ignored_with_message, result_of(ResultKind::ignored), "test a ... ignored, slow\n"},
        {"should panic", should_panic, result_of(ResultKind::ok), "test a - should panic ... ok\n"},
        {"should panic with message", should_panic_with_message, result_of(ResultKind::failed),
         "test a - should panic ... FAILED\n"},
        {"compile fail", compile_fail, result_of(ResultKind::ok), "test a - compile fail ... ok\n"},
        {"compile", no_run, result_of(ResultKind::ok), "test a - compile ... ok\n"},
        {"should panic comes first", all_modes, result_of(ResultKind::ok), "test a - should panic ... ok\n"},
        {"compile fail before compile", compile_fail_no_run, result_of(ResultKind::ok),
         "test a - compile fail ... ok\n"},
        {"with time", named("a"), result_of(ResultKind::ok, 4ms), "test a ... ok <0.004s>\n"},
        {"failed with time", named("a"), result_of(ResultKind::failed, 1'234'500ns), "test a ... FAILED <0.001s>\n"},
        {"zero time", named("a"), result_of(ResultKind::ok, 0ns), "test a ... ok <0.000s>\n"},
    };
    // Without names at start, the whole line comes with the result.
    const std::string out = written({.names_at_start = false}, [&](harness::PrettyReport& report) {
        report.test_running_long(named("long"));
        // One report serves all the cases, so the expected text is their lines joined in table
        // order, after the line for the long-running test. A line that left something behind would
        // spoil the next.
        for (const Case& c : cases) {
            report.test_start(c.test);
            report.test_result(c.test, c.result);
        }
    });
    std::string expected = "test long has been running for over 60 seconds\n";
    for (const Case& c : cases) expected += c.expected;
    EXPECT_EQ(out, expected);
}

// Successes appear just when output is to be shown, while failures and time failures appear
// whenever there are some, each in a block of its own. The order is successes, failures, time
// failures, summary.
TEST(PrettyReport, RunFinishShowsTheBlocksThatApply) {
    RunTally passed;
    passed.passed = 2;
    // The test without output is in the names list alone, and the names are sorted although
    // `second` comes first here.
    passed.successes = {{"second", ""}, {"first", "hello\n"}};
    RunTally failed;
    failed.passed = 1;
    // Counts both kinds of failure: `broken` and `slow`.
    failed.failed = 2;
    failed.successes = {{"ran", "fine"}};
    failed.failures = {{"broken", ""}};
    failed.time_failures = {{"slow", "tick"}};
    // Has no ordinary failures, so the `failures:` block must be left out whole and not shown with
    // empty headings.
    RunTally time_failed_only;
    time_failed_only.failed = 1;
    time_failed_only.time_failures = {{"slow", ""}};

    const std::string summary_ok =
        "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.00s\n\n";
    struct Case {
        const char* what;
        bool show_output;
        const RunTally* tally;
        std::string expected;
        bool succeeded;
    };
    const std::array cases{
        Case{"passed", false, &passed, summary_ok, true},
        Case{"passed, output shown", true, &passed,
             "\nsuccesses:\n\n---- first stdout ----\nhello\n\n\nsuccesses:\n    first\n    second\n" + summary_ok,
             true},
        Case{"failed", false, &failed,
             "\nfailures:\n\nfailures:\n    broken\n"
             "\nfailures (time limit exceeded):\n\n---- slow stdout ----\ntick\n"
             "\nfailures (time limit exceeded):\n    slow\n"
             "\ntest result: FAILED. 1 passed; 2 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.00s\n\n",
             false},
        Case{"failed, output shown", true, &failed,
             "\nsuccesses:\n\n---- ran stdout ----\nfine\n\nsuccesses:\n    ran\n"
             "\nfailures:\n\nfailures:\n    broken\n"
             "\nfailures (time limit exceeded):\n\n---- slow stdout ----\ntick\n"
             "\nfailures (time limit exceeded):\n    slow\n"
             "\ntest result: FAILED. 1 passed; 2 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.00s\n\n",
             false},
        Case{"only time failures", false, &time_failed_only,
             "\nfailures (time limit exceeded):\n\nfailures (time limit exceeded):\n    slow\n"
             "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.00s\n\n",
             false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set to the opposite of the expected value, so the check below fails if run_finish does
        // not deliver it.
        bool succeeded = !c.succeeded;
        const std::string out = written({.show_output = c.show_output}, [&](harness::PrettyReport& report) {
            succeeded = report.run_finish(*c.tally);
        });
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(succeeded, c.succeeded);
    }
}

}  // namespace
