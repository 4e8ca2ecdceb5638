/*
 * Maps the shared sync cases onto GoogleTest, where a failed ASSERT_EQ returns from the enclosing
 * function and EXPECT checks continue.
 */
#include <gtest/gtest.h>

#define SYNC_TEST(name) TEST(ShopifySync, name)
#define SYNC_REQUIRE_EQ(actual, expected) ASSERT_EQ(actual, expected)
#define SYNC_CHECK_EQ(actual, expected) EXPECT_EQ(actual, expected)
#define SYNC_CHECK(condition) EXPECT_TRUE(condition)
#include "shopify_sync_cases.inc"
