/*
 * Tests receiving and shipping through the counts they leave behind, with an ignored test whose
 * check would fail if it ran.
 */
#include <stdexcept>

#include "harness/checks.hpp"
#include "harness/test.hpp"
#include "stock.hpp"

HARNESS_TEST(receiving_adds_to_the_count) {
    Stock stock;
    stock.receive("bolt", 3);
    stock.receive("bolt", 4);
    CHECK_EQ(stock.count("bolt"), 7);
}

HARNESS_TEST(shipping_more_than_is_there_throws) {
    Stock stock;
    stock.receive("nut", 1);
    CHECK_THROWS_AS(stock.ship("nut", 2), std::out_of_range);
    // The refused shipment must not have taken the one nut there was.
    CHECK_EQ(stock.count("nut"), 1);
}

HARNESS_TEST(a_failure_names_this_file, harness::ignored("shows a failure's report")) {
    Stock stock;
    CHECK(stock.count("washer") > 0);
}
