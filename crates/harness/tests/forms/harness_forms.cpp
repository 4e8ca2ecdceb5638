// Row, fixture, typed and namespaced tests as a user writes them, for the
// black-box tests of their listing, of running one alone and of discovery.
#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "harness/checks.hpp"
#include "harness/test.hpp"

namespace {

struct Conversion {
    const char* text;
    int value;
};
std::string harness_label(const Conversion& conversion) { return std::string("from ") + conversion.text; }
const std::array<Conversion, 3> conversions{{{"1", 1}, {"22", 22}, {"x", 0}}};

constexpr std::string_view greetings[] = {"hello", "two\nlines", ""};
const int counts[] = {3, -1};

int parsed(const char* text) {
    int value = 0;
    for (const char* at = text; *at >= '0' && *at <= '9'; ++at) value = value * 10 + (*at - '0');
    return value;
}

void say(const char* step) { std::cout << step << '\n'; }

class Account {
public:
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;
    Account(Account&&) = delete;
    Account& operator=(Account&&) = delete;

protected:
    Account() {
        say("setup");
        CHECK(balance == 0);
    }
    ~Account() { say("teardown"); }

    int balance = 0;
};

}  // namespace

HARNESS_TEST_ROWS(parses, conversions, harness::kind(harness::TestKind::unit))(const Conversion& row) {
    CHECK_EQ(parsed(row.text), row.value);
}

HARNESS_TEST_ROWS(greets, greetings)(const std::string_view& greeting) { CHECK(greeting.size() < 10); }

HARNESS_TEST_ROWS(counts_down, counts, harness::kind(harness::TestKind::integration))(const int& count) {
    CHECK(count != 0);
}

// Fails as expected, and its output shows the teardown after the failure.
HARNESS_TEST_FIXTURE(Account, deposits, harness::should_fail("left: 5")) {
    balance += 5;
    say("body");
    CHECK_EQ(balance, 4);
}

// Names with <, >, a comma, a space and ::, which discovery must pass on whole.
HARNESS_TEST_TYPES(sizes, (char, std::pair<int, long>), harness::kind(harness::TestKind::unit)) {
    CHECK(sizeof(TestType) >= sizeof(char));
}

namespace ledger::entries {
HARNESS_TEST(balance_after_posting) { CHECK_EQ(parsed("12") - 5, 7); }
}  // namespace ledger::entries
