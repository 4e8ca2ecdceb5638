#include <cstdint>
#include <cstdlib>
#include <vector>

#include "harness/checks.hpp"
#include "harness/skip.hpp"
#include "harness/test.hpp"
#include "money.hpp"

using money::Currency;
using money::Money;

namespace {

// A ledger that each test on it gets fresh: built before the body, destroyed after it.
class Ledger {
public:
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

protected:
    Ledger() { CHECK_EQ(balance(), 10000); }  // a failed check here fails the test before its body
    ~Ledger() { EXPECT_GE(balance(), 0); }    // teardown checks are non-fatal: a destructor cannot throw

    void post(std::int64_t cents) { entries_.push_back({cents, Currency::eur}); }
    [[nodiscard]] std::int64_t balance() const {
        Money sum{0, Currency::eur};
        for (const Money& entry : entries_) sum = money::add(sum, entry);
        return sum.minor_units;
    }

private:
    std::vector<Money> entries_{{10000, Currency::eur}};
};

}  // namespace

HARNESS_TEST_FIXTURE(Ledger, money_ledger_takes_a_payment) {
    post(-2500);
    CHECK_EQ(balance(), 7500);
}

HARNESS_TEST(money_rates_from_the_bank, harness::kind(harness::TestKind::integration)) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no test of this suite changes the environment
    if (std::getenv("MONEY_BANK_URL") == nullptr) harness::skip("MONEY_BANK_URL names no bank to ask");
    CHECK_GT(money::rate(Currency::eur, Currency::usd), 0.0);
}

HARNESS_TEST(money_parses_bare_amounts_in_euro) { CHECK_EQ(money::parse("1.00"), Money{100, Currency::eur}); }

// It changes a setting of the whole process, so no other test may run beside it.
HARNESS_TEST(money_parses_bare_amounts_in_the_default_currency, harness::runs_alone()) {
    money::default_currency = Currency::usd;
    const Money parsed = money::parse("1.00");
    money::default_currency = Currency::eur;
    CHECK_EQ(parsed, Money{100, Currency::usd});
}
