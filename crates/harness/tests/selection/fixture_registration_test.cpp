/*
 * Registers three fixture tests with the harness's own macros, then runs them one at a time from
 * GoogleTest and compares what happened. Fixtures and bodies append to the shared `steps`, which
 * the tests that run something clear first, so setup, body and teardown can be compared as one
 * list. run_alone picks a registered test by name and returns the result that ResultsOnly
 * collected from the runner.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "execution/runner.hpp"
#include "execution/test_output.hpp"
#include "harness/checks.hpp"
#include "harness/test.hpp"

namespace {

// What the fixtures and bodies did, in order.
std::vector<std::string> steps;

class Recorder {
public:
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    Recorder(Recorder&&) = delete;
    Recorder& operator=(Recorder&&) = delete;

protected:
    // Protected like the destructor, so the fixture can serve only as a base class.
    Recorder() { steps.emplace_back("setup"); }
    ~Recorder() { steps.push_back("teardown after " + std::to_string(uses_)); }

    // Counts the uses of this fixture: a fixture shared between runs would
    // count on.
    int use() { return ++uses_; }

private:
    int uses_ = 0;
};

struct FailingSetup {
    FailingSetup() {
        steps.emplace_back("setup");
        // `steps` already holds the entry added above, so this check fails and ends the
        // constructor. The object is then never complete, and its destructor does not run.
        CHECK_EQ(steps.size(), 0U);
    }
    FailingSetup(const FailingSetup&) = delete;
    FailingSetup& operator=(const FailingSetup&) = delete;
    FailingSetup(FailingSetup&&) = delete;
    FailingSetup& operator=(FailingSetup&&) = delete;
    ~FailingSetup() { steps.emplace_back("teardown"); }
};

}  // namespace

// Takes its own line plus one, so it must stay directly above the fixture_passes test.
const std::size_t passing_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST_FIXTURE(Recorder, fixture_passes) { steps.push_back("body " + std::to_string(use())); }
HARNESS_TEST_FIXTURE(Recorder, fixture_body_fails, harness::kind(harness::TestKind::unit)) {
    steps.push_back("body " + std::to_string(use()));
    // The second use returns 2, so the check fails after the count has gone up.
    CHECK_EQ(use(), 0);
    steps.emplace_back("past the failed check");
}
HARNESS_TEST_FIXTURE(FailingSetup, fixture_setup_fails) { steps.emplace_back("body"); }

namespace {

using harness::ResultKind;
using harness::TestDescriptor;

class ResultsOnly final : public harness::RunEvents {
public:
    std::vector<ResultKind> results;

    void run_start(std::size_t /*test_count*/, std::optional<std::uint64_t> /*shuffle_seed*/) override {}
    void test_start(const TestDescriptor& /*test*/) override {}
    void test_running_long(const TestDescriptor& /*test*/) override {}
    void test_result(const TestDescriptor& /*test*/, const harness::TestResult& result) override {
        results.push_back(result.kind);
    }
    bool run_finish(const harness::RunTally& tally) override { return tally.succeeded(); }
};

// Runs the registered test of that name, alone, and gives how it ended.
ResultKind run_alone(std::string_view name) {
    // `kept` points into this vector, so it must stay unchanged until the run is over.
    std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    std::vector<const TestDescriptor*> kept;
    for (const TestDescriptor& test : tests) {
        if (test.name == name) kept.push_back(&test);
    }
    if (kept.size() != 1) throw std::invalid_argument("no single test named " + std::string(name));
    ResultsOnly events;
    const harness::StreamRedirection redirection;
    static_cast<void>(harness::run_tests(kept, 0, {}, events));
    // Throws if the runner reported no result.
    return events.results.at(0);
}

TEST(FixtureTests, RegisterUnderTheirNameAtTheirLine) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    // The list is ordered by name, not by registration. A further harness test in this program
    // would change the count and perhaps the indexes.
    ASSERT_EQ(tests.size(), 3U);
    EXPECT_EQ(tests[0].name, "fixture_body_fails");
    EXPECT_EQ(tests[0].test_type, harness::TestKind::unit);
    EXPECT_EQ(tests[1].name, "fixture_passes");
    EXPECT_EQ(tests[1].start_line, passing_line);
    EXPECT_EQ(tests[1].test_type, harness::TestKind::unknown);
}

TEST(FixtureTests, RunSetupBodyAndTeardownOnAFreshFixtureEachTime) {
    steps.clear();
    EXPECT_EQ(run_alone("fixture_passes"), ResultKind::ok);
    EXPECT_EQ(run_alone("fixture_passes"), ResultKind::ok);
    // The second run counts from 1 again, so it had a new fixture.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"setup", "body 1", "teardown after 1", "setup", "body 1", "teardown after 1"}));
}

TEST(FixtureTests, TearDownAfterAFailedCheckStopsTheBody) {
    steps.clear();
    EXPECT_EQ(run_alone("fixture_body_fails"), ResultKind::failed);
    // Both uses are counted, and the step after the failed check is absent.
    EXPECT_EQ(steps, (std::vector<std::string>{"setup", "body 1", "teardown after 2"}));
}

TEST(FixtureTests, AFailedSetupFailsTheTestBeforeTheBody) {
    steps.clear();
    EXPECT_EQ(run_alone("fixture_setup_fails"), ResultKind::failed);
    // Neither the body nor the teardown has left an entry.
    EXPECT_EQ(steps, (std::vector<std::string>{"setup"}));
}

}  // namespace
