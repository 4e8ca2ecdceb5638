/*
 * Checks how deliveries add up, also after an article has been sold out, and that an article never
 * received has no units. Each test builds its own stock, so none depends on another's order.
 */
#include "harness/checks.hpp"
#include "harness/test.hpp"
#include "stock/stock.hpp"

namespace receiving {

HARNESS_TEST(adds_up_deliveries) {
    stock::Stock stock;
    stock.receive("B-200", 4);
    stock.receive("B-200", 6);
    CHECK_EQ(stock.on_hand("B-200"), 10);
}

HARNESS_TEST(counts_a_delivery_after_a_sale) {
    stock::Stock stock;
    stock.receive("B-200", 4);
    // Taking all four leaves the article known with zero units, so the next delivery adds to an
    // existing entry.
    CHECK(stock.take("B-200", 4));
    stock.receive("B-200", 1);
    CHECK(stock.on_hand("B-200") == 1);
}

// Passes only if the check fails, and its message quotes the condition.
HARNESS_TEST(has_nothing_of_an_article_never_received,
             harness::should_fail("assertion failed: stock::Stock{}.on_hand(\"B-201\") > 0")) {
    CHECK(stock::Stock{}.on_hand("B-201") > 0);
}

HARNESS_TEST(books_a_delivery_with_the_supplier, harness::ignored("needs the supplier's portal")) {}

}  // namespace receiving
