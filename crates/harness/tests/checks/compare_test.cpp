#include "harness/compare.hpp"

#include <gtest/gtest.h>
#include <filesystem>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using harness::holds;
using harness::Relation;

// The six relations' results for one pair, in the order ==, !=, <, <=, >, >=.
template <class Left, class Right>
std::string relations(const Left& left, const Right& right) {
    std::string result;
    result += holds<Relation::equal>(left, right) ? '=' : '.';
    result += holds<Relation::not_equal>(left, right) ? '!' : '.';
    result += holds<Relation::less>(left, right) ? '<' : '.';
    result += holds<Relation::less_equal>(left, right) ? 'l' : '.';
    result += holds<Relation::greater>(left, right) ? '>' : '.';
    result += holds<Relation::greater_equal>(left, right) ? 'g' : '.';
    return result;
}

constexpr std::string_view equal = "=..l.g";
constexpr std::string_view less = ".!<l..";
constexpr std::string_view greater = ".!..>g";

struct Case {
    const char* what;
    std::string relations;
    std::string_view expected;
};

TEST(Compare, AppliesEachRuleToEachRelation) {
    const char* const null_text = nullptr;
    const Case cases[] = {
        {"equal texts of two types", relations(std::string("ab"), "ab"), equal},
        {"texts by bytes", relations(std::string_view("a"), std::string("\xC3\xA9")), less},
        {"shorter text first", relations("ab", std::string_view("abc")), less},
        {"null text before any text", relations(null_text, ""), less},
        {"null texts equal", relations(null_text, null_text), equal},
        {"negative below unsigned", relations(-1, std::numeric_limits<std::size_t>::max()), less},
        {"unsigned above negative", relations(std::uint32_t{4'294'967'295}, -1), greater},
        {"small numbers", relations(static_cast<signed char>(-1), std::int64_t{-1}), equal},
        {"doubles", relations(0.5, 0.25), greater},
        {"None before Some", relations(std::optional<int>{}, std::optional<int>{-5}), less},
        {"Some by value", relations(std::optional<long>{3}, std::optional<unsigned>{3}), equal},
        {"nullopt and None", relations(std::nullopt, std::optional<std::string>{}), equal},
        {"Some after nullopt", relations(std::optional<std::string>{"x"}, std::nullopt), greater},
        {"lists of two element types", relations(std::vector<long>{1, 2}, std::vector<int>{1, 2}), equal},
        {"lists by first difference", relations(std::vector<int>{1, 3}, std::vector<long>{1, 2, 9}), greater},
        {"prefix list first", relations(std::vector<int>{1}, std::vector<unsigned>{1, 0}), less},
        {"lists of texts", relations(std::vector<std::string>{"a"}, std::vector<std::string_view>{"a"}), equal},
        {"pairs", relations(std::pair{1, std::string("b")}, std::pair{1L, "a"}), greater},
        {"tuples", relations(std::tuple{1U, -1}, std::tuple{1, 0}), less},
        {"equal tuples", relations(std::tuple{std::string("x"), 2}, std::tuple{"x", 2U}), equal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.relations, c.expected);
    }
}

TEST(Compare, NotANumberIsNeitherEqualNorOrdered) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(relations(nan, 1.0), ".!....");
    EXPECT_EQ(relations(std::vector<double>{nan}, std::vector<double>{nan}), ".!....");
}

struct OnlyEquality {
    int value;
    bool operator==(const OnlyEquality&) const = default;
};

TEST(Compare, TellsWhichPairsCanBeCompared) {
    EXPECT_TRUE((harness::comparable_for<Relation::equal, OnlyEquality, OnlyEquality>));
    EXPECT_FALSE((harness::comparable_for<Relation::less, OnlyEquality, OnlyEquality>));
    EXPECT_FALSE((harness::comparable_for<Relation::equal, std::vector<OnlyEquality>, std::vector<int>>));
    EXPECT_TRUE((harness::comparable_for<Relation::less, std::vector<long>, std::vector<int>>));
    EXPECT_FALSE((harness::comparable_for<Relation::equal, std::string, int>));
    // A range whose elements are of its own type compares through its own ==.
    EXPECT_TRUE((harness::comparable_for<Relation::equal, std::filesystem::path, std::filesystem::path>));
    EXPECT_TRUE(harness::holds<Relation::equal>(std::filesystem::path("a/b"), std::filesystem::path("a/b")));
    EXPECT_FALSE(harness::holds<Relation::equal>(std::filesystem::path("a/b"), std::filesystem::path("a/c")));
}

}  // namespace
