/*
 * Tests taking units, both when enough are on hand and when too few are left.
 */
#include "harness/checks.hpp"
#include "harness/test.hpp"
#include "stock/stock.hpp"
#include "stock/stock_checks.hpp"

namespace stock {

HARNESS_TEST(takes_what_is_on_hand) {
    Stock stock;
    stock.receive("A-100", 5);
    CHECK(stock.take("A-100", 3));
    check_on_hand(stock, "A-100", 2);
}

HARNESS_TEST(refuses_to_take_more_than_is_on_hand) {
    Stock stock;
    stock.receive("A-100", 5);
    CHECK(stock.take("A-100", 3));
    // Only two units are left after the first take.
    CHECK_FALSE(stock.take("A-100", 3));
}

}  // namespace stock
