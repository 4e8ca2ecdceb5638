/*
 * Checks how values of like and unlike types compare with, or are contained in, one another under
 * the harness's rules. relations() turns a pair into six characters by calling outcome() once for
 * each relation, and tables of rows set that string against the expected one. Small types with odd
 * or missing operators show when a type's own operator decides and when its values do. Which pairs
 * are accepted at all is asked separately, as compile-time conditions. The results are worked out
 * while a table is built, and the loop after it merely reports them under the row's name.
 */
#include "harness/compare.hpp"

#include <gtest/gtest.h>
#include <filesystem>

#include <array>
#include <compare>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using harness::holds;
using harness::Relation;

// The mark of a relation that holds, '.' for one that does not, '-' where
// the rules cannot compare the pair so.
template <Relation relation, class Left, class Right>
char outcome(const Left& left, const Right& right, char mark) {
    // Decided at compile time: the branch not taken is not instantiated, so a pair that the rules
    // refuse yields '-' instead of a compile error in holds().
    if constexpr (harness::comparable_for<relation, Left, Right>) {
        return holds<relation>(left, right) ? mark : '.';
    } else {
        return '-';
    }
}

// The six relations' outcomes for one pair, in the order ==, !=, <, <=, >, >=.
template <class Left, class Right>
std::string relations(const Left& left, const Right& right) {
    // The braces list six characters, so each relation has a fixed place. For 1 and 2 they are
    // '.', '!', '<', 'l', '.', '.', which read together as `.!<l..`.
    return {outcome<Relation::equal>(left, right, '='),   outcome<Relation::not_equal>(left, right, '!'),
            outcome<Relation::less>(left, right, '<'),    outcome<Relation::less_equal>(left, right, 'l'),
            outcome<Relation::greater>(left, right, '>'), outcome<Relation::greater_equal>(left, right, 'g')};
}

// ==, <= and >= hold, at the first, fourth and sixth place.
constexpr std::string_view equal = "=..l.g";
// !=, < and <= hold.
constexpr std::string_view less = ".!<l..";
// !=, > and >= hold.
constexpr std::string_view greater = ".!..>g";

// The row owns its computed string, while the expected one is a view and so must refer to text
// that outlives the table, as the constants and literals do.
struct Case {
    const char* what;
    std::string relations;
    std::string_view expected;
};

// Scoped, so its values do not turn into integers by themselves and have to be compared as
// enumerators.
enum class Colour : std::uint8_t { red, green };

TEST(Compare, AppliesEachRuleToEachRelation) {
    // Typed as a pointer to characters, so that the null is treated as a text and not as a bare
    // nullptr.
    const char* const null_text = nullptr;
    // Two separate arrays with the same letter: their addresses differ, so the pointers to them
    // are equal by their texts alone.
    const char first_copy[] = "a";
    const char second_copy[] = "a";
    const char* const first_text = first_copy;
    const char* const second_text = second_copy;
    const wchar_t* const null_wide = nullptr;
    const int* const null_number = nullptr;
    // Two letters followed by six nulls; compared as eight elements it would differ from the three
    // of the literal "ab".
    const char buffer[8] = "ab";
    // The built-in == on two arrays would compare their addresses, so equal contents in two arrays
    // show that the elements are read.
    const int numbers[] = {1, 2};
    const int same_numbers[] = {1, 2};
    // Bytes count as unsigned: 0xC3 is 195 and comes after 'a' at 97, where a signed char would
    // make it -61. For lists the first difference decides before the length does, so {1, 3} is
    // above {1, 2, 9} because 3 > 2. In the last row a pointer and nullptr can be tested for
    // equality but not ordered, hence four dashes.
    const Case cases[] = {
        {"equal texts of two types", relations(std::string("ab"), "ab"), equal},
        {"texts by bytes", relations(std::string_view("a"), std::string("\xC3\xA9")), less},
        {"shorter text first", relations("ab", std::string_view("abc")), less},
        {"null text before any text", relations(null_text, ""), less},
        {"null texts equal", relations(null_text, null_text), equal},
        {"text pointers by their texts", relations(first_text, second_text), equal},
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
        {"equal tuples", relations(std::tuple{std::string("x"), 2}, std::tuple{std::string_view("x"), 2U}), equal},
        {"wide texts of two types", relations(L"ab", std::wstring(L"ab")), equal},
        {"wide texts by code units", relations(std::wstring_view(L"a"), L"\u00e9"), less},
        {"null wide text before any", relations(null_wide, L""), less},
        {"null wide texts equal", relations(null_wide, null_wide), equal},
        {"UTF-8 texts", relations(std::u8string(u8"b"), u8"ab"), greater},
        {"UTF-16 texts", relations(u"ab", std::u16string_view(u"abc")), less},
        // In UTF-16 a surrogate comes before U+E000, in UTF-32 the code point after it.
        {"UTF-16 by code units", relations(u"\U0001F600", u"\uE000"), less},
        {"UTF-32 by code units", relations(U"\U0001F600", std::u32string(U"\uE000")), greater},
        {"char array as a text", relations(buffer, "ab"), equal},
        {"C arrays by elements", relations(numbers, std::vector<long>{1, 3}), less},
        {"C arrays of one type by elements", relations(numbers, same_numbers), equal},
        {"enumerations", relations(Colour::red, Colour::green), less},
        {"doubles and integers", relations(2.5, 2), greater},
        {"nullptr and a smart pointer", relations(nullptr, std::make_unique<int>(1)), less},
        {"null pointer and nullptr", relations(null_number, nullptr), "=.----"},
    };
    for (const Case& c : cases) {
        // The rows share one expectation below, so the name tells which of them failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.relations, c.expected);
    }
}

// With a NaN on either side != is the one relation that holds, even between a NaN and itself.
TEST(Compare, NotANumberIsNeitherEqualNorOrdered) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(relations(nan, 1.0), ".!....");
    EXPECT_EQ(relations(nan, nan), ".!....");
    // Two vectors of one type have an == of their own, while the vector and the array below have
    // none in common and go element by element. The NaN must come through on both ways.
    EXPECT_EQ(relations(std::vector<double>{nan}, std::vector<double>{nan}), ".!....");
    EXPECT_EQ(relations(std::vector<double>{1.0}, std::array<double, 1>{nan}), ".!....");
}

// Shaped as an expected value is (has_value and *), with the same value in
// each: only a type's own operators, which look at `key`, tell two apart.
struct Outcome {
    // The types derived from this one are aggregates with a base, which is why they are written
    // with two pairs of braces: NeverEqual{{1}} sets this key to 1.
    int key;
    [[nodiscard]] static bool has_value() { return true; }
    [[nodiscard]] int operator*() const { return 0; }
};
// Equal to nothing, not even to itself, as a NaN is.
struct NeverEqual : Outcome {
    // There is no operator!= beside it, so C++20 forms != by negating this one. That is why !=
    // holds for a pair that is not equal.
    friend bool operator==(const NeverEqual&, const NeverEqual&) { return false; }
};
// Neither equal nor unequal, as an unknown of three-valued logic.
struct Unknown : Outcome {
    // Both operators are declared, so the language derives neither from the other, and a check
    // that negated one to get the other would give a wrong '=' or '!'.
    friend bool operator==(const Unknown&, const Unknown&) { return false; }
    friend bool operator!=(const Unknown&, const Unknown&) { return false; }
};
// With the keys 1 and 2 the `<` comes from this operator and the other five places from the
// values, which are alike: `=.<l.g`.
struct OnlyLess : Outcome {
    friend bool operator<(const OnlyLess& left, const OnlyLess& right) { return left.key < right.key; }
};
// A hand-written <=> supplies the four orderings but not ==. For the keys 2 and 1 the equality
// therefore still comes from the values, while > and >= come from the keys.
struct OnlyThreeWay : Outcome {
    friend std::strong_ordering operator<=>(const OnlyThreeWay& left, const OnlyThreeWay& right) {
        return left.key <=> right.key;
    }
};
// A failed result: no value, and told apart by its code.
struct Failed {
    int code;
    [[nodiscard]] static bool has_value() { return false; }
    [[nodiscard]] int operator*() const { return 0; }
    // Makes the codes 1 and 2 unequal. For the orderings there is no operator, and two results
    // without a value then count as alike, so <= and >= hold.
    friend bool operator==(const Failed&, const Failed&) = default;
};

// Converts to a text, and tells names apart as people do, whatever their case.
struct Name {
    std::string text;

    // NOLINTNEXTLINE(google-explicit-constructor): a text is what it stands for
    operator std::string_view() const noexcept { return text; }
    friend bool operator==(const Name& left, const Name& right) {
        // Setting the bit 0x20 turns an ASCII capital into its small letter, 'A' 0x41 into 'a'
        // 0x61. The lengths must agree as well, or the ranges are unequal.
        return std::ranges::equal(left.text, right.text, [](char l, char r) { return (l | 0x20) == (r | 0x20); });
    }
};

// A relation that the type has no operator for falls back to its values,
// all alike here: =..l.g.
TEST(Compare, APairsOwnOperatorDecidesTheRelationItNames) {
    // In the last row "Ab" equals "aB" by the type's own ==, yet 'A' is 65 and 'a' is 97, so by
    // bytes the left one is also less. A row may therefore hold both '=' and '<'.
    const Case cases[] = {
        {"== that is never true", relations(NeverEqual{{1}}, NeverEqual{{1}}), ".!.l.g"},
        {"!= that is not the negation of ==", relations(Unknown{{1}}, Unknown{{2}}), "...l.g"},
        {"only <", relations(OnlyLess{{1}}, OnlyLess{{2}}), "=.<l.g"},
        {"only <=>", relations(OnlyThreeWay{{2}}, OnlyThreeWay{{1}}), "=...>g"},
        {"results without a value", relations(Failed{1}, Failed{2}), ".!.l.g"},
        // A text of its own making: its == decides, its bytes the relations it has no operator for.
        {"a text whose == ignores case", relations(Name{"Ab"}, Name{"aB"}), "=.<l.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.relations, c.expected);
    }
}

TEST(Compare, AVectorOfTextPointersComparesItsPointersAsItsOwnEqualityDoes) {
    const char first[] = "a";
    const char second[] = "a";
    // Both sides are one vector type, whose == compares the stored addresses. These differ
    // although the letters are the same, unlike two bare text pointers, which compare by their
    // texts.
    EXPECT_FALSE(holds<Relation::equal>(std::vector<const char*>{first}, std::vector<const char*>{second}));
    EXPECT_TRUE(holds<Relation::equal>(std::vector<const char*>{first}, std::vector<const char*>{first}));
    // Of two types the vectors have no == of their own, and their elements compare as texts.
    EXPECT_TRUE(holds<Relation::equal>(std::vector<const char*>{first}, std::vector<std::string_view>{second}));
}

// The defaulted == brings != with it, but no ordering.
struct OnlyEquality {
    int value;
    bool operator==(const OnlyEquality&) const = default;
};
// Used as an element of a vector and of a pair, where the container's operators are declared but
// could not be compiled.
struct NoOperators {
    int value;
};
// Has < and neither == nor <=>. The standard library can still order a vector of these, since it
// builds its three-way result from < where nothing better exists.
struct Rank {
    int value;
    friend bool operator<(const Rank& left, const Rank& right) { return left.value < right.value; }
};

// Looks like an expected value that holds an error, without an == of its own.
struct ExpectedWithout {
    [[nodiscard]] static bool has_value() { return false; }
    [[nodiscard]] int operator*() const { return 0; }
    [[nodiscard]] int error() const { return code; }
    int code;
};
// The same shape with an == that compares the codes, which is enough to make the pair comparable.
struct ExpectedWith : ExpectedWithout {
    friend bool operator==(const ExpectedWith& left, const ExpectedWith& right) { return left.code == right.code; }
};

TEST(Compare, TellsWhichPairsCanBeCompared) {
    // The extra parentheses keep the commas between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((harness::comparable_for<Relation::equal, OnlyEquality, OnlyEquality>));
    EXPECT_FALSE((harness::comparable_for<Relation::less, OnlyEquality, OnlyEquality>));
    // The elements count: an OnlyEquality has no == with an int, so the lists have none either.
    EXPECT_FALSE((harness::comparable_for<Relation::equal, std::vector<OnlyEquality>, std::vector<int>>));
    // Though the vector declares == and <=> for any element.
    EXPECT_FALSE((harness::comparable_for<Relation::equal, std::vector<NoOperators>, std::vector<NoOperators>>));
    EXPECT_FALSE((harness::comparable_for<Relation::less, std::vector<OnlyEquality>, std::vector<OnlyEquality>>));
    // An ordering check asks only for its own operator, of the elements too.
    EXPECT_TRUE((harness::comparable_for<Relation::less, Rank, Rank>));
    // `<=` is not pieced together from <, and equality below is not either.
    EXPECT_FALSE((harness::comparable_for<Relation::less_equal, Rank, Rank>));
    EXPECT_FALSE((harness::comparable_for<Relation::equal, Rank, Rank>));
    EXPECT_TRUE((harness::comparable_for<Relation::less, std::vector<Rank>, std::vector<Rank>>));
    // The first elements are not less in either direction, so the list that ends first is the
    // lesser.
    EXPECT_TRUE(holds<Relation::less>(std::vector<Rank>{{1}}, std::vector<Rank>{{1}, {0}}));
    EXPECT_FALSE((harness::comparable_for<Relation::equal, std::pair<int, NoOperators>, std::pair<int, NoOperators>>));
    EXPECT_TRUE((harness::comparable_for<Relation::less, std::vector<long>, std::vector<int>>));
    EXPECT_FALSE((harness::comparable_for<Relation::equal, std::string, int>));
    // Two errors are not equal for being errors: an expected value compares by its own == alone.
    EXPECT_FALSE((harness::comparable_for<Relation::equal, ExpectedWithout, ExpectedWithout>));
    EXPECT_TRUE((harness::comparable_for<Relation::equal, ExpectedWith, ExpectedWith>));
    EXPECT_FALSE(holds<Relation::equal>(ExpectedWith{{1}}, ExpectedWith{{2}}));
    // A fixed field of chars is the text up to its first null.
    const struct {
        // Three letters fill the array and leave no room for a null, so the text has to end where
        // the array does.
        char code[3];
        int after;
    } field{{'E', 'U', 'R'}, 1};
    EXPECT_TRUE(holds<Relation::equal>(field.code, "EUR"));
    EXPECT_FALSE((harness::comparable_for<Relation::equal, std::wstring, std::string>));
    EXPECT_FALSE((harness::comparable_for<Relation::equal, std::u8string, const char*>));
    // Names the refused combination, two texts whose characters differ in type. A text and a
    // pointer to the same character type do not fall under it, as the next expectation shows.
    EXPECT_TRUE((harness::TextsOfTwoCharacterTypes<std::u16string, std::u32string_view>));
    EXPECT_FALSE((harness::TextsOfTwoCharacterTypes<std::u16string, const char16_t*>));
    // A range whose elements are of its own type compares through its own ==.
    EXPECT_TRUE((harness::comparable_for<Relation::equal, std::filesystem::path, std::filesystem::path>));
    EXPECT_TRUE(harness::holds<Relation::equal>(std::filesystem::path("a/b"), std::filesystem::path("a/b")));
    EXPECT_FALSE(harness::holds<Relation::equal>(std::filesystem::path("a/b"), std::filesystem::path("a/c")));
}

}  // namespace

namespace {

// Holds the answer already worked out, so that rows with quite different argument types fit one
// table.
struct ContainsCase {
    const char* what;
    bool found;
    bool expected;
};

TEST(Contains, FindsATextOrACharacterInATextOfItsTypeAndAnElementInARange) {
    using harness::contains;
    // Null as the text searched and null as the text sought both give false, whereas an empty text
    // is found in "abc".
    const wchar_t* const null_wide = nullptr;
    // The needle 2 is an int and the elements are longs: a range is searched by the comparison
    // rules, not by exact type. A range of texts likewise finds a literal by its text.
    const ContainsCase cases[] = {
        {"text in a text", contains(std::string("in transit"), "transit"), true},
        {"empty text", contains("abc", std::string_view()), true},
        {"missing text", contains("abc", "abd"), false},
        {"character", contains(std::string_view("abc"), 'c'), true},
        {"wide text", contains(L"in transit", std::wstring(L"transit")), true},
        {"missing wide text", contains(std::wstring(L"in transit"), L"delivered"), false},
        {"wide character", contains(std::wstring_view(L"ab"), L'b'), true},
        {"UTF-8", contains(std::u8string(u8"caf\u00e9"), u8"\u00e9"), true},
        {"UTF-16 character", contains(u"ab", u'c'), false},
        {"UTF-32", contains(U"\U0001F600!", std::u32string_view(U"!")), true},
        {"in a null text", contains(null_wide, L""), false},
        {"a null text", contains(L"abc", null_wide), false},
        {"element", contains(std::vector<long>{1, 2}, 2), true},
        {"wide text element", contains(std::vector<std::wstring>{L"a", L"b"}, L"b"), true},
        {"missing element", contains(std::vector<std::u16string>{u"a"}, u"b"), false},
    };
    for (const ContainsCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.found, c.expected);
    }
    // Characters of different types are refused when compiling, for whole texts, for single
    // characters and for the texts in a list alike.
    EXPECT_FALSE((harness::Containable<std::wstring, std::string>));
    EXPECT_FALSE((harness::Containable<std::wstring, char>));
    EXPECT_FALSE((harness::Containable<std::string, wchar_t>));
    EXPECT_FALSE((harness::Containable<std::vector<std::string>, std::wstring>));
}

}  // namespace
