/*
 * Checks a cart's totals in nested sections, each path through them starting from a fresh cart.
 */
#include <numeric>
#include <vector>

#include "harness/checks.hpp"
#include "harness/test.hpp"

namespace {

// Prices in cents.
struct Cart {
    std::vector<int> prices;

    [[nodiscard]] int total() const { return std::accumulate(prices.begin(), prices.end(), 0); }
    // Multiplies before dividing so that little is lost; the division drops fractions of a cent:
    // 750 at 15 percent is 63750 / 100 = 637.
    [[nodiscard]] int total_after_discount(int percent) const { return total() * (100 - percent) / 100; }
};

}  // namespace

HARNESS_TEST(cart_totals) {
    Cart cart{{300, 450}};  // runs again before each innermost section
    SECTION("adding a line") {
        cart.prices.push_back(250);
        CHECK_EQ(cart.total(), 1000);
        SECTION("with a discount") { EXPECT_EQ(cart.total_after_discount(15), 849); }
        SECTION("then removing it") {
            cart.prices.pop_back();
            CHECK_EQ(cart.total(), 750);
        }
    }
    SECTION("emptied") {
        cart.prices.clear();
        CHECK_EQ(cart.total(), 0);
    }
}
