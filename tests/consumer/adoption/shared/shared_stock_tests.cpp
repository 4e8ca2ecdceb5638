// Tests that several projects share, from a folder beside this project's own.
#include "harness/checks.hpp"
#include "harness/test.hpp"
#include "stock.hpp"

HARNESS_TEST(an_unknown_item_counts_zero) { CHECK_EQ(Stock{}.count("anything"), 0); }

HARNESS_TEST(a_failure_names_the_shared_file, harness::ignored("shows a failure's report")) {
    Stock stock;
    stock.receive("gear", 2);
    CHECK_EQ(stock.count("gear"), 3);
}
