/*
 * Exercises the money library with several kinds of check: equality, ordering, thrown types and
 * messages, closeness of floating-point numbers, and non-fatal checks in a loop.
 */
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "harness/checks.hpp"
#include "harness/test.hpp"
#include "money.hpp"

using money::Currency;
using money::Money;

HARNESS_TEST(money_adds_amounts_of_one_currency) {
    const Money sum = money::add({150, Currency::eur}, {275, Currency::eur});
    CHECK_EQ(sum, Money{425, Currency::eur});  // a failure shows both through Money's operator<<
    CHECK_GT(sum.minor_units, 400);            // a failure shows both numbers
}

HARNESS_TEST(money_refuses_to_mix_currencies) {
    CHECK_THROWS_WITH(money::add({100, Currency::eur}, {100, Currency::usd}), "currency mismatch: EUR and USD");
    // Euro amounts need exactly two decimals, so one is refused.
    CHECK_THROWS_AS(money::parse("12.3 EUR"), std::invalid_argument);
}

HARNESS_TEST(money_rates_are_reciprocal) {
    const double there_and_back = money::rate(Currency::eur, Currency::jpy) * money::rate(Currency::jpy, Currency::eur);
    // The two quotients are rounded, so their product may miss 1 by a tiny amount.
    CHECK_NEAR(there_and_back, 1.0, harness::relative(1e-12));
}

HARNESS_TEST(money_allocation_keeps_every_cent) {
    // Dividing 100 by the first two rows leaves a cent over: 1:1:1 gives 33 each, then 34, 33, 33,
    // and 1:2 gives 33 and 66, then 34 and 66. The row 3:7 divides evenly into 30 and 70.
    const std::vector<std::vector<int>> ratio_rows{{1, 1, 1}, {1, 2}, {3, 7}};
    for (const std::vector<int>& ratios : ratio_rows) {
        const harness::Note row = harness::note("ratios {}", ratios);  // names the row in each failure
        std::int64_t given = 0;
        for (const Money& share : money::allocate({100, Currency::eur}, ratios)) given += share.minor_units;
        EXPECT_EQ(given, 100);  // non-fatal: the other rows are checked too
    }
}
