// GoogleTest has EXPECT_EQ and others of its own: the harness's go by their
// prefixed names here.
#define HARNESS_NO_SHORT_NAMES

#include "harness/section.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "execution/current_thread.hpp"
#include "execution/test_execution.hpp"
#include "execution/test_output.hpp"
#include "harness/checks.hpp"
#include "harness/skip.hpp"
#include "harness/thread.hpp"

namespace {

using harness::ResultKind;
using harness::TestDescriptor;
using harness::TestOutcome;
using harness::TestResult;

// What the bodies ran, pass after pass: each pass ends with "|".
std::string trace;
// The passes so far, for bodies that differ between passes.
int passes = 0;

// Puts a space after each word, so a pass that runs section a and reaches its end leaves "a |",
// and one cut short after a leaves "a " with no bar.
void mark(std::string_view what) {
    trace += what;
    trace += ' ';
}

// Runs one body through all its passes and returns the single result they add up to. A body takes
// no arguments, so it reports through the globals, which are reset here: without that, a case
// would start with the trace and pass count of the case before it.
TestResult execute(harness::TestFunction function) {
    trace.clear();
    passes = 0;
    TestDescriptor test;
    test.name = "sectioned";
    test.function = function;
    // Held in a local so that it lasts until execute_test has returned.
    const harness::StreamRedirection redirection;
    harness::begin_run();
    // Output is captured because the tests search it for failure text and print it when an
    // expectation of their own fails.
    return harness::execute_test(test, std::make_shared<harness::TestContext>(test.name, true), 2,
                                 {.capture_output = true, .time = std::nullopt});
}

void no_sections_body() {
    mark("body");
    trace += '|';
}

// Takes four passes, one for each of a1, a2x, a2y and b. The code around the sections runs again
// on each pass that gets there: "setup" and "end" four times, "between" on the three passes that
// enter a.
void nested_body() {
    mark("setup");
    HARNESS_SECTION("a") {
        mark("a");
        HARNESS_SECTION("a1") { mark("a1"); }
        mark("between");
        HARNESS_SECTION("a2") {
            mark("a2");
            HARNESS_SECTION("a2x") { mark("a2x"); }
            HARNESS_SECTION("a2y") { mark("a2y"); }
        }
    }
    HARNESS_SECTION("b") { mark("b"); }
    mark("end");
    trace += '|';
}

// Each turn makes another name on the same line, so the loop holds three sections and takes three
// passes: "setup 0 |setup 1 |setup 2 |".
void sections_of_a_loop_body() {
    mark("setup");
    for (int row = 0; row < 3; ++row) {
        HARNESS_SECTION("row " + std::to_string(row)) { mark(std::to_string(row)); }
    }
    trace += '|';
}

// Name and line are the same in each turn, so this is one section. It runs in turn 0, is passed by
// in turns 1 and 2, and no second pass follows: "0 |".
void one_section_met_in_each_turn_of_a_loop_body() {
    for (int turn = 0; turn < 3; ++turn) {
        HARNESS_SECTION("each turn") { mark(std::to_string(turn)); }
    }
    trace += '|';
}

// The blocks stand outside any other section in the text, but they nest under whichever section is
// open when the helper is called.
void helper_with_sections() {
    HARNESS_SECTION("helper x") { mark("x"); }
    HARNESS_SECTION("helper y") { mark("y"); }
}

// The outer section is entered again for each of the helper's two, giving "outer x |outer y |".
void sections_of_a_helper_body() {
    HARNESS_SECTION("outer") {
        mark("outer");
        helper_with_sections();
    }
    trace += '|';
}

// Pass 1 runs a and pass 2 runs b. Pass 2 also meets "late" for the first time, after b has had
// its turn, so a third pass is needed to run it.
void section_met_on_a_later_pass_body() {
    ++passes;
    HARNESS_SECTION("a") { mark("a"); }
    HARNESS_SECTION("b") { mark("b"); }
    if (passes >= 2) {
        HARNESS_SECTION("late") { mark("late"); }
    }
    trace += '|';
}

// Known sections come before those met for the first time: "late" waits for "b".
void section_met_on_a_later_pass_before_a_known_one_body() {
    // On pass 2 "late" is met before b, but b has been waiting since pass 1 and goes first. Pass 3
    // runs "late", so the trace is "a |b |late |".
    ++passes;
    HARNESS_SECTION("a") { mark("a"); }
    if (passes >= 2) {
        HARNESS_SECTION("late") { mark("late"); }
    }
    HARNESS_SECTION("b") { mark("b"); }
    trace += '|';
}

// A section is told apart by its line as well as its name, so both blocks run, on a pass each.
// Joining them on one line would change what is tested.
void same_name_on_two_lines_body() {
    HARNESS_SECTION("twin") { mark("first"); }
    HARNESS_SECTION("twin") { mark("second"); }
    trace += '|';
}

// The expected trace fixes both the order of the sections and the number of passes, since each of
// these bodies reaches its bar on every pass.
struct RunCase {
    const char* what;
    harness::TestFunction function;
    const char* trace;
};

TEST(Section, TheBodyRunsOnceForEachInnermostSectionFromItsTop) {
    const RunCase cases[] = {
        {"no sections: one call", harness::test_function<no_sections_body>, "body |"},
        {"nested, with siblings at each level", harness::test_function<nested_body>,
         "setup a a1 between end |"
         "setup a between a2 a2x end |"
         "setup a between a2 a2y end |"
         "setup b end |"},
        {"names made at run time, in a loop", harness::test_function<sections_of_a_loop_body>,
         "setup 0 |setup 1 |setup 2 |"},
        {"one section met again by a loop runs once",
         harness::test_function<one_section_met_in_each_turn_of_a_loop_body>, "0 |"},
        {"sections of a helper that the body calls", harness::test_function<sections_of_a_helper_body>,
         "outer x |outer y |"},
        {"first met on a later pass", harness::test_function<section_met_on_a_later_pass_body>, "a |b |late |"},
        {"first met on a later pass, before a known one",
         harness::test_function<section_met_on_a_later_pass_before_a_known_one_body>, "a |b |late |"},
        {"one name on two lines is two sections", harness::test_function<same_name_on_two_lines_body>,
         "first |second |"},
    };
    for (const RunCase& c : cases) {
        // Names the table row in any failure reported below, as all rows share the same
        // expectations.
        SCOPED_TRACE(c.what);
        const TestResult result = execute(c.function);
        EXPECT_EQ(result.kind, ResultKind::ok) << result.captured_output;
        EXPECT_EQ(trace, c.trace);
    }
}

// The expectation that fails doesn't leave the body, so the pass goes on to "after" and the bar
// before b gets its own pass: "a after |b |".
void nonfatal_failure_body() {
    HARNESS_SECTION("a") {
        mark("a");
        HARNESS_EXPECT_EQ(1, 2);
        mark("after");
    }
    HARNESS_SECTION("b") { mark("b"); }
    trace += '|';
}

// The failed check leaves the body at once, so neither "after" nor the bar of pass 1 is written.
// Section a still counts as run, and pass 2 goes on to b: "a b |".
void fatal_failure_body() {
    HARNESS_SECTION("a") {
        mark("a");
        HARNESS_CHECK_EQ(1, 2);
        mark("after");
    }
    HARNESS_SECTION("b") { mark("b"); }
    trace += '|';
}

// The sections around the one that fails are not finished by it: those met
// after it run.
void fatal_failure_in_a_nested_section_body() {
    // Pass 1 stops in a1 and leaves "x a a1 ". Pass 2 enters x and a again for a2, and pass 3 runs
    // y, so the trace is "x a a1 x a a2 |y |".
    HARNESS_SECTION("x") {
        mark("x");
        HARNESS_SECTION("a") {
            mark("a");
            HARNESS_SECTION("a1") {
                mark("a1");
                HARNESS_CHECK_EQ(1, 2);
            }
            HARNESS_SECTION("a2") { mark("a2"); }
        }
    }
    HARNESS_SECTION("y") { mark("y"); }
    trace += '|';
}

// An exception that leaves a section ends the pass just as a fatal check does, and b still runs on
// the next one.
void exception_body() {
    HARNESS_SECTION("a") {
        mark("a");
        throw std::runtime_error("no stock");
    }
    HARNESS_SECTION("b") { mark("b"); }
    trace += '|';
}

// Returns its outcome itself, so the tables list it directly, without the test_function wrapper.
// Each pass returns the failure after its bar, and the failure on pass 1 doesn't keep b from
// running.
TestOutcome returned_failure_body() {
    HARNESS_SECTION("a") { mark("a"); }
    HARNESS_SECTION("b") { mark("b"); }
    trace += '|';
    return TestOutcome::failure("returned");
}

// Unlike a failure, a skip ends the whole test: b gets no pass, the trace stays "a " and the
// result is ignored.
void skip_body() {
    HARNESS_SECTION("a") {
        mark("a");
        harness::skip("no sandbox");
    }
    HARNESS_SECTION("b") { mark("b"); }
    trace += '|';
}

// Fails in a's own code on the pass that would run a2: a's other children are
// dropped, and b still runs.
void fatal_failure_in_a_parent_body() {
    ++passes;
    HARNESS_SECTION("a") {
        mark("a");
        // Pass 1 has run a1 by now. Pass 2 ends here before it meets a2, which drops a2 and a3,
        // and pass 3 goes to b: "a a1 |a b |".
        if (passes == 2) HARNESS_CHECK_EQ(1, 2);
        HARNESS_SECTION("a1") { mark("a1"); }
        HARNESS_SECTION("a2") { mark("a2"); }
        HARNESS_SECTION("a3") { mark("a3"); }
    }
    HARNESS_SECTION("b") { mark("b"); }
    trace += '|';
}

// Fails outside every section on the second pass: that pass finishes no
// section, so the test ends rather than repeat it.
void fatal_failure_before_any_section_body() {
    ++passes;
    mark("setup");
    if (passes == 2) HARNESS_CHECK_EQ(1, 2);
    HARNESS_SECTION("a") { mark("a"); }
    HARNESS_SECTION("b") { mark("b"); }
    HARNESS_SECTION("c") { mark("c"); }
    trace += '|';
}

// A fatal check that fails in the teardown after the sections ends each pass,
// yet every section runs.
void fatal_failure_after_the_sections_body() {
    HARNESS_SECTION("a") { mark("a"); }
    HARNESS_SECTION("b") { mark("b"); }
    // Written ahead of the check that fails, so the bar shows that each pass got past its
    // sections.
    trace += '|';
    HARNESS_CHECK_EQ(1, 2);
}

// A bar missing from the expected trace marks a pass that was cut short, as in "a b |", where the
// pass that ran a never reached the end of the body.
struct EndCase {
    const char* what;
    harness::TestFunction function;
    const char* trace;
    ResultKind kind;
};

TEST(Section, AFailedPassLetsTheRemainingSectionsRun) {
    const EndCase cases[] = {
        {"non-fatal failure", harness::test_function<nonfatal_failure_body>, "a after |b |", ResultKind::failed},
        {"fatal failure", harness::test_function<fatal_failure_body>, "a b |", ResultKind::failed},
        {"fatal failure in a nested section", harness::test_function<fatal_failure_in_a_nested_section_body>,
         "x a a1 x a a2 |y |", ResultKind::failed},
        {"exception", harness::test_function<exception_body>, "a b |", ResultKind::failed},
        {"returned failure", returned_failure_body, "a |b |", ResultKind::failed},
        {"fatal failure in a parent's own code", harness::test_function<fatal_failure_in_a_parent_body>, "a a1 |a b |",
         ResultKind::failed},
        {"fatal failure after the sections", harness::test_function<fatal_failure_after_the_sections_body>, "a |b |",
         ResultKind::failed},
        {"skip: ends the test", harness::test_function<skip_body>, "a ", ResultKind::ignored},
        {"fatal failure outside sections: no progress", harness::test_function<fatal_failure_before_any_section_body>,
         "setup a |setup ", ResultKind::failed},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TestResult result = execute(c.function);
        EXPECT_EQ(result.kind, c.kind) << result.captured_output;
        EXPECT_EQ(trace, c.trace);
    }
}

// A body whose sections change from pass to pass could repeat itself until
// it is killed: past ten passes, it fails before any section, and that pass,
// which finishes none, ends the test.
void stop_a_runaway() {
    // Counted here, before the bodies build their names from it, so the first pass meets "seed 1"
    // and the second "seed 2".
    ++passes;
    HARNESS_CHECK_LE(passes, 10);
}

// The line of the section named after its pass.
unsigned seed_line = 0;

// Its name made of what differs on each pass, as a seed, the time or an address.
void named_after_its_pass_body() {
    stop_a_runaway();
    // The section has to stay on the very next line: anything put between the two, even a comment,
    // makes seed_line point at the wrong place.
    seed_line = __LINE__ + 1;
    HARNESS_SECTION("seed " + std::to_string(passes)) { mark("seed"); }
    // Known since pass 1, so pass 2 runs it ahead of the new "seed 2". Pass 3 meets "seed 3"
    // instead of the waiting "seed 2", runs neither and fails the test, hence "seed |second ||".
    HARNESS_SECTION("second") { mark("second"); }
    trace += '|';
}

// The sections after the one that holds it never run.
void named_after_its_pass_in_a_section_body() {
    stop_a_runaway();
    HARNESS_SECTION("outer") {
        mark("outer");
        HARNESS_SECTION("seed " + std::to_string(passes)) { mark("seed"); }
        // Runs on pass 2 while "seed 2" waits. Pass 3 enters "outer" again to look for "seed 2",
        // doesn't find it, and the test ends there: "outer seed |outer inner |outer |".
        HARNESS_SECTION("inner") { mark("inner"); }
    }
    HARNESS_SECTION("after") { mark("after"); }
    trace += '|';
}

// Met twice on each pass, and so known on its second meeting: the pass that
// first met it must still pass it by.
void named_after_its_pass_in_a_loop_body() {
    stop_a_runaway();
    for (int turn = 0; turn < 2; ++turn) {
        HARNESS_SECTION("seed " + std::to_string(passes)) { mark("seed"); }
    }
    HARNESS_SECTION("second") { mark("second"); }
    trace += '|';
}

// "gone" is met on pass 1 while a runs, so it waits for pass 2, which no longer meets it. That
// pass runs nothing but the bar, giving "a ||".
void section_met_only_on_the_first_pass_body() {
    ++passes;
    HARNESS_SECTION("a") { mark("a"); }
    if (passes == 1) {
        HARNESS_SECTION("gone") { mark("gone"); }
    }
    trace += '|';
}

struct PassedByCase {
    const char* what;
    harness::TestFunction function;
    const char* trace;
    // The section that the failure names, and the notes of the sections around it.
    const char* section;
    // Added as it stands to the end of the expected message, so it brings its own leading newline,
    // and is empty for a section that lies in no other.
    const char* path;
};

TEST(Section, OneThatAPassMetAndTheNextDidNotFailsTheTestAndEndsIt) {
    const PassedByCase cases[] = {
        {"named after its pass", harness::test_function<named_after_its_pass_body>, "seed |second ||", "seed 2", ""},
        {"named after its pass, in a section", harness::test_function<named_after_its_pass_in_a_section_body>,
         "outer seed |outer inner |outer |", "seed 2", "\n  with: section \"outer\""},
        {"named after its pass, in a loop", harness::test_function<named_after_its_pass_in_a_loop_body>,
         "seed |second ||", "seed 2", ""},
        {"behind a condition that only the first pass meets",
         harness::test_function<section_met_only_on_the_first_pass_body>, "a ||", "gone", ""},
    };
    for (const PassedByCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TestResult result = execute(c.function);
        EXPECT_EQ(result.kind, ResultKind::failed);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(result.failure_message, "section \"" + std::string(c.section) +
                                              "\" was met on one pass but not on the next, so it did not run: a "
                                              "section must be met, by the same name, on every pass until it has run" +
                                              c.path)
            << result.captured_output;
    }
}

// Takes three passes, one each for "empty", the gift section and "checkout". The last expectation
// lies outside them all and so fails on every pass.
void failure_in_a_nested_section_body() {
    const harness::Note order = harness::note("order {}", 17);
    HARNESS_SECTION("cart") {
        HARNESS_SECTION("empty") {}
        HARNESS_SECTION("with \"gift\"") {
            // Lives as long as its block, so its text goes with the failure on the next line but
            // not with the one at the end of the body.
            const harness::Note line = harness::note("line {}", 2);
            HARNESS_EXPECT_EQ(1, 2);
        }
    }
    HARNESS_SECTION("checkout") { HARNESS_EXPECT_EQ(3, 4); }
    HARNESS_EXPECT_EQ(5, 6);
}

// The exception has left both blocks by the time it is reported, yet the message must still name
// both, outermost first.
void exception_in_a_nested_section_body() {
    HARNESS_SECTION("cart") {
        HARNESS_SECTION("empty") { throw std::runtime_error("no stock"); }
    }
}

// "empty" has ended normally before the throw, so the message names "cart" alone.
void exception_after_a_nested_section_body() {
    HARNESS_SECTION("cart") {
        HARNESS_SECTION("empty") {}
        throw std::runtime_error("no stock");
    }
}

void exception_outside_sections_body() {
    HARNESS_SECTION("cart") {}
    throw std::runtime_error("no stock");
}

// The caught exception passed through "cart", whose name must not stick to the later one: that one
// is thrown outside every section and its message names none.
void exception_outside_sections_after_a_caught_one_body() {
    try {
        HARNESS_SECTION("cart") { throw std::runtime_error("caught"); }
    } catch (const std::runtime_error&) {
    }
    HARNESS_SECTION("checkout") {}
    throw std::runtime_error("no stock");
}

// A return value doesn't tell which block it came from, so the message names the sections that the
// pass ran, though both have ended by then. An exception thrown at the same spot would name none.
TestOutcome returned_failure_after_nested_sections_body() {
    HARNESS_SECTION("cart") {
        HARNESS_SECTION("empty") {}
    }
    return TestOutcome::failure("returned");
}

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count(std::string_view text, std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

TEST(Section, AFailureNamesTheSectionsItHappenedIn) {
    const TestResult result = execute(harness::test_function<failure_in_a_nested_section_body>);
    // Stops the test here if the body didn't fail, as the searches below would then have no
    // failure text to find.
    ASSERT_EQ(result.kind, ResultKind::failed);
    const std::string_view output = result.captured_output.view();
    // The notes and the sections in the order they were made, outermost first.
    EXPECT_EQ(count(output,
                    "right: 2\n  with: order 17\n  with: section \"cart\"\n  with: section \"with \\\"gift\\\"\"\n  "
                    "with: line 2\n\n"),
              1U)
        << output;
    EXPECT_EQ(count(output, "right: 4\n  with: order 17\n  with: section \"checkout\"\n\n"), 1U) << output;
    // A failure outside every section names none, on each of the three passes.
    EXPECT_EQ(count(output, "right: 6\n  with: order 17\n"), 3U) << output;
    // Looks for any note after the order's, which would mean that a section had outlived its
    // block.
    EXPECT_EQ(count(output, "right: 6\n  with: order 17\n  with:"), 0U) << output;
}

struct MessageCase {
    const char* what;
    harness::TestFunction function;
    const char* message;
};

TEST(Section, AnExceptionOrAReturnedFailureNamesTheSectionsOfItsPass) {
    const MessageCase cases[] = {
        {"thrown in a nested section", harness::test_function<exception_in_a_nested_section_body>,
         "uncaught exception: no stock\n  with: section \"cart\"\n  with: section \"empty\""},
        {"thrown in the parent after a child ended", harness::test_function<exception_after_a_nested_section_body>,
         "uncaught exception: no stock\n  with: section \"cart\""},
        {"thrown outside every section", harness::test_function<exception_outside_sections_body>,
         "uncaught exception: no stock"},
        {"thrown outside every section after one that was caught",
         harness::test_function<exception_outside_sections_after_a_caught_one_body>, "uncaught exception: no stock"},
        {"returned", returned_failure_after_nested_sections_body,
         "returned\n  with: section \"cart\"\n  with: section \"empty\""},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TestResult result = execute(c.function);
        EXPECT_EQ(result.failure_message, c.message) << result.captured_output;
    }
}

TEST(Section, OnePassedByFailsWhereItStandsAfterAPassThatRanToItsEnd) {
    const TestResult named = execute(harness::test_function<named_after_its_pass_body>);
    // Built after the run because the body sets seed_line. The closing colon keeps a line such as
    // 31 from matching 310.
    const std::string position = "section_test.cpp:" + std::to_string(seed_line) + ":";
    EXPECT_EQ(count(named.captured_output.view(), position), 1U) << named.captured_output;
    // Its own failure tells why the pass met none of the sections after it.
    const TestResult cut_short = execute(harness::test_function<fatal_failure_before_any_section_body>);
    // Pass 2 stops at its check before it meets b or c, which were waiting since pass 1. They must
    // not be reported as passed by on top of that failure.
    EXPECT_EQ(count(cut_short.captured_output.view(), "did not run"), 0U) << cut_short.captured_output;
}

void section_on_a_thread_of_the_test_body() {
    harness::thread worker([] {
        HARNESS_SECTION("on the worker") { mark("worker's block"); }
        mark("worker");
    });
    // Joined before the body marks anything, so the two threads never write the trace at the same
    // time and "worker" comes first in it.
    worker.join();
    mark("body");
}

// The block is skipped but the thread goes on after it, so the trace has "worker" and "body"
// without "worker's block". The body writes no bar.
TEST(Section, OnAThreadOfTheTestFailsItAndIsPassedBy) {
    const TestResult result = execute(harness::test_function<section_on_a_thread_of_the_test_body>);
    EXPECT_EQ(result.kind, ResultKind::failed);
    EXPECT_EQ(trace, "worker body ");
    EXPECT_EQ(result.failure_message,
              "sections run only on the thread that runs the test's body: section \"on the worker\" is passed by");
}

// Calls begin_run itself because no test is executed here. With no test result to carry the
// failure, it is looked for among those outside tests.
TEST(Section, OnAThreadOfNoTestFailsTheRun) {
    harness::begin_run();
    bool ran = false;
    // A plain std::thread, where the test above uses harness::thread, so nothing ties it to a
    // test.
    std::thread stray([&ran] {
        HARNESS_SECTION("stray") { ran = true; }
    });
    // The join has to come before both checks: it makes the thread's write to ran visible here and
    // ensures that the failure has been recorded.
    stray.join();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(harness::take_failure_outside_tests());
}

}  // namespace
