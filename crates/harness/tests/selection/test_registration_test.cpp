/*
 * Registers four tests with different attributes and checks them twice: at compile time through
 * the registration objects, and at run time through the descriptors that `TestRegistration::all()`
 * returns. The descriptors come in name order, not in the order written, and the checks index them
 * that way: alpha, middle, plainly marked, zeta. A test added here shifts those indexes and has to
 * enter the expected names and lines.
 */
#include "harness/test.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/registered_tests.hpp"
#include "support/test_platform.hpp"

// Registered out of name order, as tests spread over files are.
const std::size_t zeta_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST(registration_zeta, harness::kind(harness::TestKind::unit), harness::runs_alone()) {}
const std::size_t alpha_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST(registration_alpha, harness::should_fail("boom"), harness::ignored("not yet")) {}
// Serves two tests: the one below, and `registration_plainly_marked` one line further, which is
// checked as `middle_line + 1`. The three lines must stay together.
const std::size_t middle_line = harness::SourcePosition::current().line() + 1;
HARNESS_TEST(registration_middle) {}
HARNESS_TEST(registration_plainly_marked, harness::ignored(), harness::should_fail()) {}

// A registration is constant data, attributes included: nothing runs before
// main to make it, and nothing is left to destroy after.
static_assert(harness_registration_of_registration_zeta.attributes.runs_alone);
// Reading a character of "boom" in a constant expression compiles only if the message is constant
// data too.
static_assert(harness_registration_of_registration_alpha.attributes.expected_message[0] == 'b');
static_assert(std::is_trivially_destructible_v<harness::TestRegistration>);

namespace {

using harness::PanicExpectation;
using harness::TestDescriptor;

TEST(TestRegistration, GivesEveryTestInNameOrder) {
    EXPECT_EQ(names_of(harness::TestRegistration::all()),
              (std::vector<std::string>{"registration_alpha", "registration_middle", "registration_plainly_marked",
                                        "registration_zeta"}));
}

TEST(TestRegistration, GivesEachTestItsFileItsLineAndItsFunction) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    // Stops on any other count, as the loop would otherwise read past the four entries of `lines`.
    ASSERT_EQ(tests.size(), 4U);
    // In name order, to match the descriptors, so the line written first comes last.
    const std::size_t lines[] = {alpha_line, middle_line, middle_line + 1, zeta_line};
    for (std::size_t at = 0; at < tests.size(); ++at) {
        SCOPED_TRACE(tests[at].name);
        // The path is written out, so moving this file means changing it here.
        EXPECT_EQ(tests[at].source_file, native_path("crates/harness/tests/selection/test_registration_test.cpp"));
        EXPECT_EQ(tests[at].start_line, lines[at]);
        EXPECT_EQ(tests[at].end_line, lines[at]);
        // The columns are left to be found in the file's text.
        EXPECT_EQ(tests[at].start_col, 0U);
    }
    // The body is a template argument, so every test has its own function and the address tells
    // which body a descriptor runs.
    EXPECT_EQ(tests[0].function, harness::test_function<registration_alpha>);
    EXPECT_EQ(tests[3].function, harness::test_function<registration_zeta>);
}

TEST(TestRegistration, AppliesTheAttributes) {
    const std::vector<TestDescriptor> tests = harness::TestRegistration::all();
    ASSERT_EQ(tests.size(), 4U);
    const TestDescriptor& alpha = tests[0];
    EXPECT_TRUE(alpha.ignore);
    EXPECT_EQ(alpha.ignore_message, "not yet");
    // The expectation has three states: none, any failure, or a failure with a message. Only alpha
    // gives a text, so only alpha gets the third.
    EXPECT_EQ(alpha.should_panic.expectation, PanicExpectation::yes_with_message);
    EXPECT_EQ(alpha.should_panic.expected_message, "boom");
    EXPECT_EQ(alpha.test_type, harness::TestKind::unknown);

    const TestDescriptor& middle = tests[1];
    EXPECT_FALSE(middle.ignore);
    EXPECT_EQ(middle.ignore_message, std::nullopt);
    EXPECT_EQ(middle.should_panic.expectation, PanicExpectation::no);
    EXPECT_FALSE(middle.runs_alone);

    const TestDescriptor& plainly_marked = tests[2];
    EXPECT_TRUE(plainly_marked.ignore);
    // An absent message does not mean that the test runs: `registration_middle` has none either,
    // and only `ignore` tells the two apart.
    EXPECT_EQ(plainly_marked.ignore_message, std::nullopt);
    EXPECT_EQ(plainly_marked.should_panic.expectation, PanicExpectation::yes);

    EXPECT_EQ(tests[3].test_type, harness::TestKind::unit);
    EXPECT_TRUE(tests[3].runs_alone);
}

}  // namespace
