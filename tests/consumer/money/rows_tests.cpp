/*
 * Runs money::parse on each row's text and compares the result with the row's expected Money.
 */
#include <array>
#include <string_view>

#include "harness/checks.hpp"
#include "harness/test.hpp"
#include "money.hpp"

namespace {

struct Parsing {
    std::string_view text;
    money::Money expected;
};

// Each row's test is named money_parses::TEXT.
std::string_view harness_label(const Parsing& row) { return row.text; }

// Amounts count the currency's smallest unit: 12.34 EUR is 1234 cents, while JPY has no decimals,
// so 1200 stays 1200.
const std::array<Parsing, 3> parsings{{
    {"12.34 EUR", {1234, money::Currency::eur}},
    {"-0.05 USD", {-5, money::Currency::usd}},
    {"1200 JPY", {1200, money::Currency::jpy}},
}};

}  // namespace

HARNESS_TEST_ROWS(money_parses, parsings)(const Parsing& row) { CHECK_EQ(money::parse(row.text), row.expected); }
