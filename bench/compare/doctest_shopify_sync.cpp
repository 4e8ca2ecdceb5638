/*
 * Maps the shared sync cases onto doctest, where only a failed SYNC_REQUIRE_EQ ends the test; the
 * other checks let it continue.
 */
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#define SYNC_TEST(name) TEST_CASE(#name)
#define SYNC_REQUIRE_EQ(actual, expected) REQUIRE_EQ(actual, expected)
#define SYNC_CHECK_EQ(actual, expected) CHECK_EQ(actual, expected)
#define SYNC_CHECK(condition) CHECK(condition)
#include "shopify_sync_cases.inc"
