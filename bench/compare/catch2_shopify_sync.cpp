/*
 * Maps the shared sync cases onto Catch2, where a failed REQUIRE ends the test and a failed CHECK
 * lets it continue.
 */
#define CATCH_CONFIG_MAIN
#include <catch2/catch.hpp>

#define SYNC_TEST(name) TEST_CASE(#name)
#define SYNC_REQUIRE_EQ(actual, expected) REQUIRE((actual) == (expected))
#define SYNC_CHECK_EQ(actual, expected) CHECK((actual) == (expected))
#define SYNC_CHECK(condition) CHECK(condition)
#include "shopify_sync_cases.inc"
