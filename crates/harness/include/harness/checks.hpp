#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/compare.hpp"
#include "harness/note.hpp"
#include "harness/render.hpp"
#include "harness/section.hpp"
#include "harness/source_position.hpp"

namespace harness {

// A fatal check stops the test when it fails; a non-fatal one records its
// failure and lets the test go on, which then fails at its end.
enum class Severity { fatal, nonfatal };

// Stops the running test: its report, naming the position, goes into the
// test's captured output, and the runner records the failure.
[[noreturn]] void fail_check(const std::string& message, const SourcePosition& where);
// The same report and record, but the test goes on.
void fail_check_and_go_on(const std::string& message, const SourcePosition& where);
// Always inline, so that a backtrace goes from the check straight to the named
// reports above.
[[gnu::always_inline]] inline void fail_check(Severity severity, const std::string& message,
                                              const SourcePosition& where) {
    if (severity == Severity::fatal) fail_check(message, where);
    fail_check_and_go_on(message, where);
}

// The check's arguments as the compiler spells them where the expressions are
// shown (HARNESS_SHOW_EXPRESSIONS), empty where not; each message then quotes
// them in place of the words that stand for them.
[[nodiscard]] std::string comparison_message(Relation relation, std::string_view spelled, std::string_view left,
                                             std::string_view right);
// The condition's text is the spelled one, else read from the embedded source
// at the check's position; `expected` is false for CHECK_FALSE.
[[nodiscard]] std::string condition_message(const SourcePosition& where, std::string_view spelled, bool expected);
// The lines of a failed comparison's two values.
[[nodiscard]] std::string comparison_values(std::string_view left, std::string_view right);
[[nodiscard]] std::string index_message(std::size_t length, std::size_t index);
[[nodiscard]] std::string contains_message(std::string_view spelled, std::string_view haystack,
                                           std::string_view needle);

// How far apart two numbers may be: by an amount, or by a share of the larger
// magnitude of the two.
struct Tolerance {
    double amount;
    bool relative;
};
[[nodiscard]] constexpr Tolerance absolute(double amount) noexcept { return {amount, false}; }
[[nodiscard]] constexpr Tolerance relative(double share) noexcept { return {share, true}; }

// In long double, which holds every 64-bit integer exactly. Not `near`,
// which <windows.h> defines as a macro.
[[nodiscard]] bool within_tolerance(long double left, long double right, Tolerance tolerance) noexcept;
[[nodiscard]] std::string near_message(std::string_view spelled, std::string_view left, std::string_view right,
                                       long double left_value, long double right_value, Tolerance tolerance);

[[nodiscard]] std::string throw_message(std::string_view expression, std::string_view expectation,
                                        std::string_view threw);
// Inside a handler: passes on a failed fatal check's or a skip's unwinding,
// which ends the test rather than answers a throw check.
void pass_on_test_ending();
// Inside a handler: the exception being handled, by its type and what() (for
// a std::exception), once pass_on_test_ending has passed on what ends the test.
[[nodiscard]] std::string describe_current_exception();

template <class>
inline constexpr bool always_false = false;

// A check is a call at the line that makes it, its failure a call out of
// that: inlined, each check's comparison and message would be code for the
// compiler to optimize again at every check of a test file, which is most of
// what a file of tests costs to compile.
#define HARNESS_CHECK_CALL_ [[gnu::noinline]]
#define HARNESS_FAILURE_PATH_ [[gnu::cold, gnu::noinline]]

// The checks whose arguments are values are reached through object-like
// macros so that the position is where the macro's name stands while the
// checked expressions keep their own positions: inside a function-like
// macro's arguments the compiler would report every position as the macro's.
// Where the expressions are shown, a function-like part follows that gives
// the check its arguments' spelling as its last member and then calls it
// with the arguments.
template <Relation relation>
struct ComparisonCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;
    std::string_view spelled{};

    template <class Left, class Right>
    HARNESS_CHECK_CALL_ void operator()(const Left& left, const Right& right) const {
        if constexpr (comparable_for<relation, Left, Right>) {
            if (!holds<relation>(left, right)) fail(left, right);
        } else if constexpr (TextsOfTwoCharacterTypes<Left, Right>) {
            static_assert(always_false<Left>,
                          "texts of two character types are not compared: make both of one type (a std::u8string "
                          "with a std::u8string or a u8\"\" literal, not with a std::string)");
        } else {
            static_assert(always_false<Left>,
                          "these two values cannot be compared: the check calls the operator that it names (== for "
                          "EQ, != for NE, < for LT, <= for LE, > for GT, >= for GE), which their types lack; "
                          "optionals, ranges and tuples without it compare element by element, and then their "
                          "elements must compare");
        }
    }

private:
    template <class Left, class Right>
    HARNESS_FAILURE_PATH_ void fail(const Left& left, const Right& right) const {
        fail_check(severity, comparison_message(relation, spelled, rendered(left), rendered(right)), where);
    }
};

// A comparison's result (a <=> b) against the literal 0, the only value that
// it compares with.
template <Relation relation, ComparisonCategory Category>
[[nodiscard]] constexpr bool holds_against_zero(Category result) noexcept {
    switch (relation) {
        case Relation::equal: return std::is_eq(result);
        case Relation::not_equal: return std::is_neq(result);
        case Relation::less: return std::is_lt(result);
        case Relation::less_equal: return std::is_lteq(result);
        case Relation::greater: return std::is_gt(result);
        case Relation::greater_equal: return std::is_gteq(result);
    }
    return false;
}

// The relation that holds between b and a where this one holds between a and b.
[[nodiscard]] constexpr Relation converse(Relation relation) noexcept {
    switch (relation) {
        case Relation::less: return Relation::greater;
        case Relation::less_equal: return Relation::greater_equal;
        case Relation::greater: return Relation::less;
        case Relation::greater_equal: return Relation::less_equal;
        case Relation::equal:
        case Relation::not_equal: break;
    }
    return relation;
}

// The relation between the two values of a condition as C++ decides it, by
// the operator as the test wrote it. A pointer or a comparison's result meets
// only the literal 0, which arrives here as a number: the relation is then
// the one with 0 that the test wrote, and a number other than 0, which the
// test could not have written, holds no relation.
template <Relation relation, class Left, class Right>
[[nodiscard]] bool written_holds(const Left& left, const Right& right) {
    if constexpr (ComparisonCategory<Left> && std::is_integral_v<Right>) {
        return right == 0 && holds_against_zero<relation>(left);
    } else if constexpr (std::is_integral_v<Left> && ComparisonCategory<Right>) {
        return left == 0 && holds_against_zero<converse(relation)>(right);
    } else if constexpr (std::is_pointer_v<Left> && std::is_integral_v<Right>) {
        return right == 0 && own_operator_holds<relation>(left, static_cast<Left>(nullptr));
    } else if constexpr (std::is_integral_v<Left> && std::is_pointer_v<Right>) {
        return left == 0 && own_operator_holds<relation>(static_cast<Right>(nullptr), right);
    } else {
        return own_operator_holds<relation>(left, right);
    }
}

template <Relation relation, class Left, class Right>
concept WrittenComparable =
    has_operator<relation, Left, Right>() || (ComparisonCategory<Left> && std::is_integral_v<Right>) ||
    (std::is_integral_v<Left> && ComparisonCategory<Right>) ||
    ((relation == Relation::equal || relation == Relation::not_equal) &&
     ((std::is_pointer_v<Left> && std::is_integral_v<Right>) ||
      (std::is_integral_v<Left> && std::is_pointer_v<Right>)));

// A condition of one comparison, taken apart: both values, and whether the
// relation holds between them as the test wrote it.
template <Relation relation, class Left, class Right>
struct DecomposedComparison {
    const Left& left;
    const Right& right;
    bool relation_holds;

    // For && and || after the comparison, and ?: after it, which then decide
    // the condition as they would without the check.
    explicit operator bool() const noexcept { return relation_holds; }

    template <class Next>
    void operator==(const Next&) const {
        refuse_chain<Next>();
    }
    template <class Next>
    void operator!=(const Next&) const {
        refuse_chain<Next>();
    }
    template <class Next>
    void operator<(const Next&) const {
        refuse_chain<Next>();
    }
    template <class Next>
    void operator<=(const Next&) const {
        refuse_chain<Next>();
    }
    template <class Next>
    void operator>(const Next&) const {
        refuse_chain<Next>();
    }
    template <class Next>
    void operator>=(const Next&) const {
        refuse_chain<Next>();
    }

private:
    template <class Next>
    static void refuse_chain() {
        static_assert(always_false<Next>,
                      "a comparison chained to another (a == b == c, a < b < c) compares the first one's bool with "
                      "the next value: check each comparison on its own, or join them with &&");
    }
};

// The left side of a condition, up to its first relation: what binds tighter
// than the relations (calls, arithmetic, shifts) is inside it already. It is
// a reference to the test's value, or the result of a <=> that it met, which
// it holds itself.
template <class Held>
struct Operand {
    using Left = std::remove_cvref_t<Held>;
    Held left;

    template <class Right>
    [[nodiscard]] DecomposedComparison<Relation::equal, Left, Right> operator==(const Right& right) const {
        return compared<Relation::equal>(right);
    }
    template <class Right>
    [[nodiscard]] DecomposedComparison<Relation::not_equal, Left, Right> operator!=(const Right& right) const {
        return compared<Relation::not_equal>(right);
    }
    template <class Right>
    [[nodiscard]] DecomposedComparison<Relation::less, Left, Right> operator<(const Right& right) const {
        return compared<Relation::less>(right);
    }
    template <class Right>
    [[nodiscard]] DecomposedComparison<Relation::less_equal, Left, Right> operator<=(const Right& right) const {
        return compared<Relation::less_equal>(right);
    }
    template <class Right>
    [[nodiscard]] DecomposedComparison<Relation::greater, Left, Right> operator>(const Right& right) const {
        return compared<Relation::greater>(right);
    }
    template <class Right>
    [[nodiscard]] DecomposedComparison<Relation::greater_equal, Left, Right> operator>=(const Right& right) const {
        return compared<Relation::greater_equal>(right);
    }
    // a <=> b binds tighter than the relations: a <=> b < 0 compares its
    // result. Unconstrained, so that for a < b the operator < above wins over
    // the (a <=> b) < 0 that C++ would also consider.
    template <class Right>
    [[nodiscard]] auto operator<=>(const Right& right) const -> Operand<decltype(left <=> right)> {
        return {left <=> right};
    }

    // The bitwise operators bind looser than the relations and tighter than
    // && and ||: a condition such as `flags & mask` is checked by its value.
    template <class Right>
    [[nodiscard]] decltype(auto) operator&(const Right& right) const {
        return left & right;
    }
    template <class Right>
    [[nodiscard]] decltype(auto) operator|(const Right& right) const {
        return left | right;
    }
    template <class Right>
    [[nodiscard]] decltype(auto) operator^(const Right& right) const {
        return left ^ right;
    }

    // For && and || and ?:, which keep their own order of evaluation: the
    // condition is then their result, shown without values.
    explicit operator bool() const { return static_cast<bool>(left); }

private:
    template <Relation relation, class Right>
    DecomposedComparison<relation, Left, Right> compared(const Right& right) const {
        if constexpr (WrittenComparable<relation, Left, Right>) {
            return {left, right, written_holds<relation>(left, right)};
        } else {
            static_assert(always_false<Right>,
                          "the two sides of this condition's comparison have no operator for it; to check the "
                          "condition as one value, put it in parentheses: CHECK((a == b))");
            return {left, right, false};
        }
    }
};

// Takes a condition apart as `Decomposer{} <=> condition`: <=> binds tighter
// than the relations and looser than arithmetic and shifts, so that a
// condition of one comparison at its top level arrives as its two values,
// and unlike <= it draws no warning about parentheses.
struct Decomposer {
    template <class Left>
    [[nodiscard]] constexpr Operand<const Left&> operator<=>(const Left& left) const noexcept {
        return {left};
    }
};

// CHECK(condition) and CHECK_FALSE(condition), of anything that converts to
// bool as an if statement's condition does.
struct ConditionCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;
    bool expected = true;
    std::string_view spelled{};

    template <class Condition>
    HARNESS_CHECK_CALL_ void operator()(const Condition& condition) const {
        if constexpr (std::is_constructible_v<bool, const Condition&>) {
            if (static_cast<bool>(condition) != expected) fail();
        } else {
            static_assert(always_false<Condition>,
                          "a condition is a value that converts to bool, as the condition of an if statement does");
        }
    }
    template <class Held>
    void operator()(const Operand<Held>& condition) const {
        (*this)(condition.left);
    }
    template <Relation relation, class Left, class Right>
    HARNESS_CHECK_CALL_ void operator()(const DecomposedComparison<relation, Left, Right>& condition) const {
        if (condition.relation_holds != expected) fail(condition.left, condition.right);
    }

private:
    HARNESS_FAILURE_PATH_ void fail() const {
        fail_check(severity, condition_message(where, spelled, expected), where);
    }
    template <class Left, class Right>
    HARNESS_FAILURE_PATH_ void fail(const Left& left, const Right& right) const {
        fail_check(severity,
                   condition_message(where, spelled, expected) + comparison_values(rendered(left), rendered(right)),
                   where);
    }
};

struct NearCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;
    std::string_view spelled{};

    template <class Left, class Right, class Limit>
    HARNESS_CHECK_CALL_ void operator()(const Left& left, const Right& right, const Limit& limit) const {
        static_assert(std::is_arithmetic_v<Left> && std::is_arithmetic_v<Right>,
                      "a nearness check compares two numbers");
        static_assert(std::is_arithmetic_v<Limit> || std::same_as<Limit, Tolerance>,
                      "a nearness check's tolerance is a number, harness::absolute(x) or harness::relative(r)");
        Tolerance tolerance{};
        if constexpr (std::same_as<Limit, Tolerance>) {
            tolerance = limit;
        } else {
            tolerance = absolute(static_cast<double>(limit));
        }
        const auto left_value = static_cast<long double>(left);
        const auto right_value = static_cast<long double>(right);
        if (!within_tolerance(left_value, right_value, tolerance))
            fail(left, right, left_value, right_value, tolerance);
    }

private:
    template <class Left, class Right>
    HARNESS_FAILURE_PATH_ void fail(const Left& left, const Right& right, long double left_value,
                                    long double right_value, Tolerance tolerance) const {
        fail_check(severity, near_message(spelled, rendered(left), rendered(right), left_value, right_value, tolerance),
                   where);
    }
};

struct ContainsCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;
    std::string_view spelled{};

    template <class Haystack, class Needle>
    HARNESS_CHECK_CALL_ void operator()(const Haystack& haystack, const Needle& needle) const {
        if constexpr (Containable<Haystack, Needle>) {
            if (!harness::contains(haystack, needle)) fail(haystack, needle);
        } else {
            static_assert(always_false<Haystack>,
                          "a containment check looks for a text, or one of its characters, in a text of the same "
                          "character type, or for an element in a range whose elements compare with it");
        }
    }

private:
    template <class Haystack, class Needle>
    HARNESS_FAILURE_PATH_ void fail(const Haystack& haystack, const Needle& needle) const {
        fail_check(severity, contains_message(spelled, rendered(haystack), rendered(needle)), where);
    }
};

template <class T>
concept HasWhat = requires(const T& thrown) {
    { thrown.what() } -> std::convertible_to<const char*>;
};

// The throw checks run their expression inside themselves, so their macros
// end in a function-like part; `spelled` is the expression as the compiler
// spells it, which is also how they quote it.
struct ThrowCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;

    template <class Body>
    void any(Body body, std::string_view spelled) const {
        try {
            body();
        } catch (...) {
            pass_on_test_ending();
            return;
        }
        fail(spelled, "throws", "nothing");
    }

    template <class Type, class Body>
    void as(Body body, std::string_view spelled, std::string_view type) const {
        const std::string expectation = "throws " + std::string(type);
        try {
            body();
        } catch (const Type&) {
            return;
        } catch (...) {
            fail(spelled, expectation, describe_current_exception());
            return;
        }
        fail(spelled, expectation, "nothing");
    }

    // what() is the whole text.
    template <class Body>
    void with(Body body, std::string_view spelled, std::string_view text) const {
        thrown_message<std::exception>(body, spelled, "throws with what() " + rendered(text),
                                       [text](std::string_view what) { return what == text; });
    }

    template <class Body>
    void with_substring(Body body, std::string_view spelled, std::string_view text) const {
        thrown_message<std::exception>(
            body, spelled, "throws with what() containing " + rendered(text),
            [text](std::string_view what) { return what.find(text) != std::string_view::npos; });
    }

    // A Type whose what() is the whole text.
    template <class Type, class Body>
    void as_with(Body body, std::string_view spelled, std::string_view type, std::string_view text) const {
        thrown_message<Type>(body, spelled, "throws " + std::string(type) + " with what() " + rendered(text),
                             [text](std::string_view what) { return what == text; });
    }

    template <class Body>
    void nothing(Body body, std::string_view spelled) const {
        try {
            body();
        } catch (...) {
            fail(spelled, "throws nothing", describe_current_exception());
        }
    }

private:
    template <class Type, class Body, class Matches>
    void thrown_message(Body body, std::string_view spelled, const std::string& expectation, Matches matches) const {
        static_assert(HasWhat<Type>,
                      "a check of the thrown message needs an exception type whose what() gives it, as "
                      "std::exception's does");
        try {
            body();
        } catch (const Type& thrown) {
            const char* what = thrown.what();
            if (what != nullptr && matches(std::string_view(what))) return;
            fail(spelled, expectation, describe_current_exception());
            return;
        } catch (...) {
            fail(spelled, expectation, describe_current_exception());
            return;
        }
        fail(spelled, expectation, "nothing");
    }

    HARNESS_FAILURE_PATH_ void fail(std::string_view spelled, std::string_view expectation,
                                    std::string_view threw) const {
        fail_check(severity, throw_message(spelled, expectation, threw), where);
    }
};

// An entry number that remembers where it was written.
struct Index {
    std::size_t value;
    SourcePosition where;

    // Implicit, so that list[i] records the position of the subscript.
    Index(std::size_t index, SourcePosition at = SourcePosition::current()) noexcept  // NOLINT
        : value(index), where(at) {}
};

// A list whose reads by entry number are checked against its length.
template <class List>
class Checked {
public:
    explicit Checked(List list) : list_(std::move(list)) {}

    [[nodiscard]] std::size_t size() const noexcept { return std::ranges::size(list_); }
    [[nodiscard]] bool empty() const noexcept { return std::ranges::empty(list_); }
    [[nodiscard]] auto begin() const { return std::ranges::begin(list_); }
    [[nodiscard]] auto end() const { return std::ranges::end(list_); }
    [[nodiscard]] const List& list() const noexcept { return list_; }

    [[nodiscard]] decltype(auto) operator[](Index index) const {
        if (index.value >= size()) fail_check(index_message(size(), index.value), index.where);
        return list_[index.value];
    }

private:
    List list_;
};

}  // namespace harness

// Whether failure messages show the checks' expressions as written beside
// their values, and take a condition of one comparison apart to show both
// values. The price: a position that code inside a check's arguments takes
// (harness::Checked's list[i]) is then the check's own. Set it to 0 for a
// whole executable whose reports must keep the words `left` and `right`.
#if !defined(HARNESS_SHOW_EXPRESSIONS)
#define HARNESS_SHOW_EXPRESSIONS 1
#endif

// A check's braces close in what follows its position: after the spelling
// of its arguments where the expressions are shown, at once where not.
// clang-format off
#define HARNESS_VALUE_CHECK_(type, severity) \
    ::harness::type{::harness::SourcePosition::current(), ::harness::Severity::severity HARNESS_CHECK_END_
#define HARNESS_CONDITION_CHECK_(severity, expected) \
    ::harness::ConditionCheck{::harness::SourcePosition::current(), ::harness::Severity::severity, expected \
                              HARNESS_CHECK_END_
#if HARNESS_SHOW_EXPRESSIONS
#define HARNESS_CHECK_END_
#define HARNESS_VALUES_(...) , #__VA_ARGS__}(__VA_ARGS__)
#define HARNESS_CONDITION_(...) , #__VA_ARGS__}(::harness::Decomposer{} <=> __VA_ARGS__)
#else
// The user's own parentheses follow, as a call of the check.
#define HARNESS_CHECK_END_ }
#define HARNESS_VALUES_
#define HARNESS_CONDITION_
#endif
// clang-format on

// CHECK(condition): the condition holds; CHECK_FALSE(condition): it does not.
// The message quotes the condition as written: as the compiler spells it, or
// without the expressions shown, read from the embedded source of the test
// file.
#define HARNESS_CHECK HARNESS_CONDITION_CHECK_(fatal, true) HARNESS_CONDITION_
#define HARNESS_EXPECT HARNESS_CONDITION_CHECK_(nonfatal, true) HARNESS_CONDITION_
#define HARNESS_CHECK_FALSE HARNESS_CONDITION_CHECK_(fatal, false) HARNESS_CONDITION_
#define HARNESS_EXPECT_FALSE HARNESS_CONDITION_CHECK_(nonfatal, false) HARNESS_CONDITION_
// CHECK_EQ(left, right) and the other comparisons of two values.
#define HARNESS_CHECK_EQ HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::equal>, fatal) HARNESS_VALUES_
#define HARNESS_EXPECT_EQ HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::equal>, nonfatal) HARNESS_VALUES_
#define HARNESS_CHECK_NE HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::not_equal>, fatal) HARNESS_VALUES_
#define HARNESS_EXPECT_NE \
    HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::not_equal>, nonfatal) HARNESS_VALUES_
#define HARNESS_CHECK_LT HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::less>, fatal) HARNESS_VALUES_
#define HARNESS_EXPECT_LT HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::less>, nonfatal) HARNESS_VALUES_
#define HARNESS_CHECK_LE HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::less_equal>, fatal) HARNESS_VALUES_
#define HARNESS_EXPECT_LE \
    HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::less_equal>, nonfatal) HARNESS_VALUES_
#define HARNESS_CHECK_GT HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::greater>, fatal) HARNESS_VALUES_
#define HARNESS_EXPECT_GT HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::greater>, nonfatal) HARNESS_VALUES_
#define HARNESS_CHECK_GE \
    HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::greater_equal>, fatal) HARNESS_VALUES_
#define HARNESS_EXPECT_GE \
    HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::greater_equal>, nonfatal) HARNESS_VALUES_
// CHECK_NEAR(left, right, tolerance): a bare number is an absolute tolerance.
#define HARNESS_CHECK_NEAR HARNESS_VALUE_CHECK_(NearCheck, fatal) HARNESS_VALUES_
#define HARNESS_EXPECT_NEAR HARNESS_VALUE_CHECK_(NearCheck, nonfatal) HARNESS_VALUES_
// CHECK_CONTAINS(haystack, needle): a text in a text, an element in a range.
#define HARNESS_CHECK_CONTAINS HARNESS_VALUE_CHECK_(ContainsCheck, fatal) HARNESS_VALUES_
#define HARNESS_EXPECT_CONTAINS HARNESS_VALUE_CHECK_(ContainsCheck, nonfatal) HARNESS_VALUES_

// The position comes from an object-like part, as for the other checks: some
// compilers place positions inside a function-like macro at its closing
// parenthesis. The function-like part after it takes the expression.
#define HARNESS_THROW_CHECK_(severity) \
    ::harness::ThrowCheck { ::harness::SourcePosition::current(), ::harness::Severity::severity }
#define HARNESS_THROWS_ANY_(...) .any([&] { static_cast<void>(__VA_ARGS__); }, #__VA_ARGS__)
#define HARNESS_THROWS_AS_(expression, ...) \
    .as<__VA_ARGS__>([&] { static_cast<void>(expression); }, #expression, #__VA_ARGS__)
#define HARNESS_THROWS_WITH_(expression, text) .with([&] { static_cast<void>(expression); }, #expression, text)
#define HARNESS_THROWS_WITH_SUBSTRING_(expression, text) \
    .with_substring([&] { static_cast<void>(expression); }, #expression, text)
#define HARNESS_THROWS_AS_WITH_(expression, type, text) \
    .as_with<type>([&] { static_cast<void>(expression); }, #expression, #type, text)
#define HARNESS_THROWS_NOTHING_(...) .nothing([&] { static_cast<void>(__VA_ARGS__); }, #__VA_ARGS__)
// CHECK_THROWS(expression), CHECK_THROWS_AS(expression, Type),
// CHECK_THROWS_WITH(expression, text) (what() is the text),
// CHECK_THROWS_WITH_SUBSTRING(expression, text) (what() contains it),
// CHECK_THROWS_AS_WITH(expression, Type, text) (a Type, and what() is the
// text) and CHECK_NOTHROW(expression).
#define HARNESS_CHECK_THROWS HARNESS_THROW_CHECK_(fatal) HARNESS_THROWS_ANY_
#define HARNESS_EXPECT_THROWS HARNESS_THROW_CHECK_(nonfatal) HARNESS_THROWS_ANY_
#define HARNESS_CHECK_THROWS_AS HARNESS_THROW_CHECK_(fatal) HARNESS_THROWS_AS_
#define HARNESS_EXPECT_THROWS_AS HARNESS_THROW_CHECK_(nonfatal) HARNESS_THROWS_AS_
#define HARNESS_CHECK_THROWS_WITH HARNESS_THROW_CHECK_(fatal) HARNESS_THROWS_WITH_
#define HARNESS_EXPECT_THROWS_WITH HARNESS_THROW_CHECK_(nonfatal) HARNESS_THROWS_WITH_
#define HARNESS_CHECK_THROWS_WITH_SUBSTRING HARNESS_THROW_CHECK_(fatal) HARNESS_THROWS_WITH_SUBSTRING_
#define HARNESS_EXPECT_THROWS_WITH_SUBSTRING HARNESS_THROW_CHECK_(nonfatal) HARNESS_THROWS_WITH_SUBSTRING_
#define HARNESS_CHECK_THROWS_AS_WITH HARNESS_THROW_CHECK_(fatal) HARNESS_THROWS_AS_WITH_
#define HARNESS_EXPECT_THROWS_AS_WITH HARNESS_THROW_CHECK_(nonfatal) HARNESS_THROWS_AS_WITH_
#define HARNESS_CHECK_NOTHROW HARNESS_THROW_CHECK_(fatal) HARNESS_THROWS_NOTHING_
#define HARNESS_EXPECT_NOTHROW HARNESS_THROW_CHECK_(nonfatal) HARNESS_THROWS_NOTHING_

// The short names, unless the includer asks for none (HARNESS_NO_SHORT_NAMES),
// or for no EXPECT_ one (HARNESS_NO_SHORT_EXPECT_NAMES: next to a library whose
// EXPECT_ names are meant). A name that another library has taken already
// stays its own, and the build says which name to use instead. The messages
// stay whole on their lines, as the build prints them.
// clang-format off
#if !defined(HARNESS_NO_SHORT_NAMES)
#if !defined(CHECK)
#define CHECK HARNESS_CHECK
#else
#pragma message("harness: CHECK was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK")
#endif
#if !defined(EXPECT) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT HARNESS_EXPECT
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT")
#endif
#if !defined(CHECK_FALSE)
#define CHECK_FALSE HARNESS_CHECK_FALSE
#else
#pragma message("harness: CHECK_FALSE was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_FALSE")
#endif
#if !defined(EXPECT_FALSE) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_FALSE HARNESS_EXPECT_FALSE
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_FALSE was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_FALSE")
#endif
#if !defined(CHECK_EQ)
#define CHECK_EQ HARNESS_CHECK_EQ
#else
#pragma message("harness: CHECK_EQ was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_EQ")
#endif
#if !defined(EXPECT_EQ) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_EQ HARNESS_EXPECT_EQ
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_EQ was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_EQ")
#endif
#if !defined(CHECK_NE)
#define CHECK_NE HARNESS_CHECK_NE
#else
#pragma message("harness: CHECK_NE was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_NE")
#endif
#if !defined(EXPECT_NE) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_NE HARNESS_EXPECT_NE
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_NE was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_NE")
#endif
#if !defined(CHECK_LT)
#define CHECK_LT HARNESS_CHECK_LT
#else
#pragma message("harness: CHECK_LT was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_LT")
#endif
#if !defined(EXPECT_LT) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_LT HARNESS_EXPECT_LT
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_LT was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_LT")
#endif
#if !defined(CHECK_LE)
#define CHECK_LE HARNESS_CHECK_LE
#else
#pragma message("harness: CHECK_LE was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_LE")
#endif
#if !defined(EXPECT_LE) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_LE HARNESS_EXPECT_LE
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_LE was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_LE")
#endif
#if !defined(CHECK_GT)
#define CHECK_GT HARNESS_CHECK_GT
#else
#pragma message("harness: CHECK_GT was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_GT")
#endif
#if !defined(EXPECT_GT) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_GT HARNESS_EXPECT_GT
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_GT was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_GT")
#endif
#if !defined(CHECK_GE)
#define CHECK_GE HARNESS_CHECK_GE
#else
#pragma message("harness: CHECK_GE was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_GE")
#endif
#if !defined(EXPECT_GE) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_GE HARNESS_EXPECT_GE
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_GE was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_GE")
#endif
#if !defined(CHECK_NEAR)
#define CHECK_NEAR HARNESS_CHECK_NEAR
#else
#pragma message("harness: CHECK_NEAR was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_NEAR")
#endif
#if !defined(EXPECT_NEAR) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_NEAR HARNESS_EXPECT_NEAR
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_NEAR was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_NEAR")
#endif
#if !defined(CHECK_CONTAINS)
#define CHECK_CONTAINS HARNESS_CHECK_CONTAINS
#else
#pragma message("harness: CHECK_CONTAINS was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_CONTAINS")
#endif
#if !defined(EXPECT_CONTAINS) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_CONTAINS HARNESS_EXPECT_CONTAINS
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_CONTAINS was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_CONTAINS")
#endif
#if !defined(CHECK_THROWS)
#define CHECK_THROWS HARNESS_CHECK_THROWS
#else
#pragma message("harness: CHECK_THROWS was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_THROWS")
#endif
#if !defined(EXPECT_THROWS) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_THROWS HARNESS_EXPECT_THROWS
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_THROWS was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_THROWS")
#endif
#if !defined(CHECK_THROWS_AS)
#define CHECK_THROWS_AS HARNESS_CHECK_THROWS_AS
#else
#pragma message("harness: CHECK_THROWS_AS was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_THROWS_AS")
#endif
#if !defined(EXPECT_THROWS_AS) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_THROWS_AS HARNESS_EXPECT_THROWS_AS
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_THROWS_AS was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_THROWS_AS")
#endif
#if !defined(CHECK_THROWS_WITH)
#define CHECK_THROWS_WITH HARNESS_CHECK_THROWS_WITH
#else
#pragma message("harness: CHECK_THROWS_WITH was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_THROWS_WITH")
#endif
#if !defined(EXPECT_THROWS_WITH) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_THROWS_WITH HARNESS_EXPECT_THROWS_WITH
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_THROWS_WITH was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_THROWS_WITH")
#endif
#if !defined(CHECK_THROWS_WITH_SUBSTRING)
#define CHECK_THROWS_WITH_SUBSTRING HARNESS_CHECK_THROWS_WITH_SUBSTRING
#else
#pragma message("harness: CHECK_THROWS_WITH_SUBSTRING was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_THROWS_WITH_SUBSTRING")
#endif
#if !defined(EXPECT_THROWS_WITH_SUBSTRING) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_THROWS_WITH_SUBSTRING HARNESS_EXPECT_THROWS_WITH_SUBSTRING
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_THROWS_WITH_SUBSTRING was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_THROWS_WITH_SUBSTRING")
#endif
#if !defined(CHECK_THROWS_AS_WITH)
#define CHECK_THROWS_AS_WITH HARNESS_CHECK_THROWS_AS_WITH
#else
#pragma message("harness: CHECK_THROWS_AS_WITH was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_THROWS_AS_WITH")
#endif
#if !defined(EXPECT_THROWS_AS_WITH) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_THROWS_AS_WITH HARNESS_EXPECT_THROWS_AS_WITH
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_THROWS_AS_WITH was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_THROWS_AS_WITH")
#endif
#if !defined(CHECK_NOTHROW)
#define CHECK_NOTHROW HARNESS_CHECK_NOTHROW
#else
#pragma message("harness: CHECK_NOTHROW was defined before harness/checks.hpp and stays as it was; use HARNESS_CHECK_NOTHROW")
#endif
#if !defined(EXPECT_NOTHROW) && !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#define EXPECT_NOTHROW HARNESS_EXPECT_NOTHROW
#elif !defined(HARNESS_NO_SHORT_EXPECT_NAMES)
#pragma message("harness: EXPECT_NOTHROW was defined before harness/checks.hpp and stays as it was; use HARNESS_EXPECT_NOTHROW")
#endif
#endif
// clang-format on
