/*
 * Tests the environment lookup, which gives UTF-8 text or no value; each test sets its own
 * variable name, so none depends on another's leftovers.
 */
#include "cli/environment.hpp"

#include <gtest/gtest.h>

#include "support/test_platform.hpp"

namespace {

TEST(ProcessVariable, IsTheValueAsUtf8Text) {
    set_variable("HARNESS_TEST_VARIABLE_TEXT", "caf\xC3\xA9");
    EXPECT_EQ(harness::process_variable("HARNESS_TEST_VARIABLE_TEXT"), "caf\xC3\xA9");
    // Set but empty is a value, which the bootstrap variable relies on.
    set_variable("HARNESS_TEST_VARIABLE_EMPTY", "");
    EXPECT_EQ(harness::process_variable("HARNESS_TEST_VARIABLE_EMPTY"), "");
}

TEST(ProcessVariable, IsAbsentWhenUnset) {
    EXPECT_EQ(harness::process_variable("HARNESS_TEST_VARIABLE_NEVER_SET"), std::nullopt);
}

TEST(ProcessVariable, IsAbsentWhenNotValidText) {
    // A variable that is set but can't be read as text gives the same `nullopt` as an unset one.
    set_invalid_text_variable("HARNESS_TEST_VARIABLE_INVALID");
    EXPECT_EQ(harness::process_variable("HARNESS_TEST_VARIABLE_INVALID"), std::nullopt);
}

}  // namespace
