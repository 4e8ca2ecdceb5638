// Tests that each fail one kind of check, for black-box tests of the checks'
// reports: fatal and non-fatal, with values of each kind and with notes.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/checks.hpp"
#include "harness/test.hpp"

// Named, so that the type names the reports show are the same for every
// compiler.
namespace shop {

enum class Currency { eur = 1, usd = 2 };

struct Money {
    long cents;
    Currency currency;
    bool operator==(const Money&) const = default;
};

struct Parcel {
    std::string carrier;
    bool operator==(const Parcel&) const = default;
};

std::string harness_render(const Parcel& parcel) { return "Parcel via " + parcel.carrier; }

int parse_count(const std::string& text) {
    if (text.empty()) throw std::invalid_argument("empty count");
    return std::stoi(text);
}

}  // namespace shop

using shop::Currency;
using shop::Money;
using shop::Parcel;
using shop::parse_count;

HARNESS_TEST(condition) { CHECK(parse_count("2") == 3); }

HARNESS_TEST(equal_values_of_user_types) {
    EXPECT_EQ(Currency::eur, Currency::usd);
    CHECK_EQ(Money{100, Currency::eur}, Money{100, Currency::usd});
}

HARNESS_TEST(equal_with_customized_rendering) { CHECK_EQ(Parcel{"post"}, Parcel{"courier"}); }

HARNESS_TEST(not_equal) { CHECK_NE(std::vector<long>{1, 2}, std::vector<int>{1, 2}); }

HARNESS_TEST(orderings) {
    EXPECT_LT(3U, -1);
    EXPECT_LE('b', 'a');
    EXPECT_GT(std::optional<double>{}, 0.5);
    CHECK_GE(std::string("abc"), "abd");
}

HARNESS_TEST(near) { CHECK_NEAR(0.1 + 0.2, 0.35, harness::relative(0.1)); }

HARNESS_TEST(contains) {
    EXPECT_CONTAINS("tracking: in transit", "delivered");
    CHECK_CONTAINS((std::vector<std::string>{"a", "b"}), "c");
}

HARNESS_TEST(throws) {
    EXPECT_THROWS(parse_count("7"));
    EXPECT_THROWS_AS(parse_count("x"), std::out_of_range);
    EXPECT_THROWS_WITH(parse_count(""), "negative");
    CHECK_NOTHROW(parse_count(""));
}

HARNESS_TEST(notes) {
    const harness::Note order = harness::note("order {}", "o-17");
    for (const int line : {1, 2}) {
        const harness::Note row = harness::note("line {} of {}", line, std::vector<int>{1, 2});
        EXPECT_EQ(line, 0);
    }
    CHECK(false);
}

HARNESS_TEST(throws_with_messages) {
    EXPECT_THROWS_WITH_SUBSTRING(parse_count(""), "negative");
    CHECK_THROWS_AS_WITH(parse_count("x"), std::invalid_argument, "empty count");
}

namespace shop {

// True when confirmed, as a handle or a result is when it holds something.
struct Reservation {
    bool confirmed;
    explicit operator bool() const { return confirmed; }
};

}  // namespace shop

HARNESS_TEST(values_as_conditions) {
    const std::optional<int> stock;
    EXPECT(stock);
    EXPECT_FALSE(shop::Reservation{true});
    EXPECT(!stock && parse_count("0") > 0);
    CHECK_FALSE(parse_count("2") == 2);
}
