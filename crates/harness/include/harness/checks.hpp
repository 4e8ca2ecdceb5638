#pragma once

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
// Inline, so that a backtrace goes from the check's caller straight to the
// named reports above.
inline void fail_check(Severity severity, const std::string& message, const SourcePosition& where) {
    if (severity == Severity::fatal) fail_check(message, where);
    fail_check_and_go_on(message, where);
}

[[nodiscard]] std::string comparison_message(Relation relation, std::string_view left, std::string_view right);
[[nodiscard]] std::string condition_message(const SourcePosition& where);
[[nodiscard]] std::string index_message(std::size_t length, std::size_t index);
[[nodiscard]] std::string contains_message(std::string_view haystack, std::string_view needle);

// How far apart two numbers may be: by an amount, or by a share of the larger
// magnitude of the two.
struct Tolerance {
    double amount;
    bool relative;
};
[[nodiscard]] constexpr Tolerance absolute(double amount) noexcept { return {amount, false}; }
[[nodiscard]] constexpr Tolerance relative(double share) noexcept { return {share, true}; }

// In long double, which holds every 64-bit integer exactly.
[[nodiscard]] bool near(long double left, long double right, Tolerance tolerance) noexcept;
[[nodiscard]] std::string near_message(std::string_view left, std::string_view right, long double left_value,
                                       long double right_value, Tolerance tolerance);

// The expression that a throw check ran, quoted from the embedded source at
// the check's position (the whole argument list, or with `first_argument`
// its first argument); `spelled` when the source is not embedded.
[[nodiscard]] std::string checked_expression(const SourcePosition& where, std::string_view spelled,
                                             bool first_argument);
[[nodiscard]] std::string throw_message(std::string_view expression, std::string_view expectation,
                                        std::string_view threw);
// Inside a handler: passes on a failed fatal check's or a skip's unwinding,
// which ends the test rather than answers a throw check.
void pass_on_test_ending();
// Inside a handler: what the exception being handled says of itself, once
// pass_on_test_ending has passed on what ends the test.
[[nodiscard]] std::string describe_current_exception();

template <class>
inline constexpr bool always_false = false;

// The checks whose arguments are values are reached through object-like
// macros so that the position is where the macro's name stands while the
// checked expressions keep their own positions: inside a function-like
// macro's arguments the compiler would report every position as the macro's.
template <Relation relation>
struct ComparisonCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;

    template <class Left, class Right>
    void operator()(const Left& left, const Right& right) const {
        if constexpr (comparable_for<relation, Left, Right>) {
            if (!holds<relation>(left, right)) {
                fail_check(severity, comparison_message(relation, rendered(left), rendered(right)), where);
            }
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
};

struct ConditionCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;

    void operator()(bool holds) const {
        if (!holds) fail_check(severity, condition_message(where), where);
    }
};

struct NearCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;

    template <class Left, class Right, class Limit>
    void operator()(const Left& left, const Right& right, const Limit& limit) const {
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
        if (!near(left_value, right_value, tolerance)) {
            fail_check(severity, near_message(rendered(left), rendered(right), left_value, right_value, tolerance),
                       where);
        }
    }
};

struct ContainsCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;

    template <class Haystack, class Needle>
    void operator()(const Haystack& haystack, const Needle& needle) const {
        if constexpr (Containable<Haystack, Needle>) {
            if (!harness::contains(haystack, needle)) {
                fail_check(severity, contains_message(rendered(haystack), rendered(needle)), where);
            }
        } else {
            static_assert(always_false<Haystack>,
                          "a containment check looks for a text, or one of its characters, in a text of the same "
                          "character type, or for an element in a range whose elements compare with it");
        }
    }
};

// The throw checks run their expression inside themselves, so their macros
// end in a function-like part; `spelled` is the expression as the compiler
// spells it.
struct ThrowCheck {
    SourcePosition where;
    Severity severity = Severity::fatal;
    bool first_argument = false;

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
        try {
            body();
        } catch (const Type&) {
            return;
        } catch (...) {
            fail(spelled, "throws " + std::string(type), describe_current_exception());
            return;
        }
        fail(spelled, "throws " + std::string(type), "nothing");
    }

    template <class Body>
    void with(Body body, std::string_view spelled, std::string_view text) const {
        const std::string expectation = "throws with what() containing " + rendered(text);
        try {
            body();
        } catch (const std::exception& thrown) {
            const char* what = thrown.what();
            if (what != nullptr && std::string_view(what).find(text) != std::string_view::npos) return;
            fail(spelled, expectation, describe_current_exception());
            return;
        } catch (...) {
            fail(spelled, expectation, describe_current_exception());
            return;
        }
        fail(spelled, expectation, "nothing");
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
    void fail(std::string_view spelled, std::string_view expectation, std::string_view threw) const {
        fail_check(severity, throw_message(checked_expression(where, spelled, first_argument), expectation, threw),
                   where);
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

#define HARNESS_VALUE_CHECK_(type, severity) \
    ::harness::type { ::harness::SourcePosition::current(), ::harness::Severity::severity }

// CHECK(condition): the condition holds. Its failure message quotes the
// condition as written, read from the embedded source of the test file.
#define HARNESS_CHECK HARNESS_VALUE_CHECK_(ConditionCheck, fatal)
#define HARNESS_EXPECT HARNESS_VALUE_CHECK_(ConditionCheck, nonfatal)
// CHECK_EQ(left, right) and the other comparisons of two values.
#define HARNESS_CHECK_EQ HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::equal>, fatal)
#define HARNESS_EXPECT_EQ HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::equal>, nonfatal)
#define HARNESS_CHECK_NE HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::not_equal>, fatal)
#define HARNESS_EXPECT_NE HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::not_equal>, nonfatal)
#define HARNESS_CHECK_LT HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::less>, fatal)
#define HARNESS_EXPECT_LT HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::less>, nonfatal)
#define HARNESS_CHECK_LE HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::less_equal>, fatal)
#define HARNESS_EXPECT_LE HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::less_equal>, nonfatal)
#define HARNESS_CHECK_GT HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::greater>, fatal)
#define HARNESS_EXPECT_GT HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::greater>, nonfatal)
#define HARNESS_CHECK_GE HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::greater_equal>, fatal)
#define HARNESS_EXPECT_GE HARNESS_VALUE_CHECK_(ComparisonCheck<::harness::Relation::greater_equal>, nonfatal)
// CHECK_NEAR(left, right, tolerance): a bare number is an absolute tolerance.
#define HARNESS_CHECK_NEAR HARNESS_VALUE_CHECK_(NearCheck, fatal)
#define HARNESS_EXPECT_NEAR HARNESS_VALUE_CHECK_(NearCheck, nonfatal)
// CHECK_CONTAINS(haystack, needle): a text in a text, an element in a range.
#define HARNESS_CHECK_CONTAINS HARNESS_VALUE_CHECK_(ContainsCheck, fatal)
#define HARNESS_EXPECT_CONTAINS HARNESS_VALUE_CHECK_(ContainsCheck, nonfatal)

// The position comes from an object-like part, as for the other checks: some
// compilers place positions inside a function-like macro at its closing
// parenthesis. The function-like part after it takes the expression.
#define HARNESS_THROW_CHECK_(severity, first_argument) \
    ::harness::ThrowCheck { ::harness::SourcePosition::current(), ::harness::Severity::severity, first_argument }
#define HARNESS_THROWS_ANY_(...) .any([&] { static_cast<void>(__VA_ARGS__); }, #__VA_ARGS__)
#define HARNESS_THROWS_AS_(expression, ...) \
    .as<__VA_ARGS__>([&] { static_cast<void>(expression); }, #expression, #__VA_ARGS__)
#define HARNESS_THROWS_WITH_(expression, text) .with([&] { static_cast<void>(expression); }, #expression, text)
#define HARNESS_THROWS_NOTHING_(...) .nothing([&] { static_cast<void>(__VA_ARGS__); }, #__VA_ARGS__)
// CHECK_THROWS(expression), CHECK_THROWS_AS(expression, Type),
// CHECK_THROWS_WITH(expression, text) (what() contains the text) and
// CHECK_NOTHROW(expression).
#define HARNESS_CHECK_THROWS HARNESS_THROW_CHECK_(fatal, false) HARNESS_THROWS_ANY_
#define HARNESS_EXPECT_THROWS HARNESS_THROW_CHECK_(nonfatal, false) HARNESS_THROWS_ANY_
#define HARNESS_CHECK_THROWS_AS HARNESS_THROW_CHECK_(fatal, true) HARNESS_THROWS_AS_
#define HARNESS_EXPECT_THROWS_AS HARNESS_THROW_CHECK_(nonfatal, true) HARNESS_THROWS_AS_
#define HARNESS_CHECK_THROWS_WITH HARNESS_THROW_CHECK_(fatal, true) HARNESS_THROWS_WITH_
#define HARNESS_EXPECT_THROWS_WITH HARNESS_THROW_CHECK_(nonfatal, true) HARNESS_THROWS_WITH_
#define HARNESS_CHECK_NOTHROW HARNESS_THROW_CHECK_(fatal, false) HARNESS_THROWS_NOTHING_
#define HARNESS_EXPECT_NOTHROW HARNESS_THROW_CHECK_(nonfatal, false) HARNESS_THROWS_NOTHING_

// The short names, unless the includer asks for none or another library has
// taken a name already.
#if !defined(HARNESS_NO_SHORT_NAMES)
#if !defined(CHECK)
#define CHECK HARNESS_CHECK
#endif
#if !defined(EXPECT)
#define EXPECT HARNESS_EXPECT
#endif
#if !defined(CHECK_EQ)
#define CHECK_EQ HARNESS_CHECK_EQ
#endif
#if !defined(EXPECT_EQ)
#define EXPECT_EQ HARNESS_EXPECT_EQ
#endif
#if !defined(CHECK_NE)
#define CHECK_NE HARNESS_CHECK_NE
#endif
#if !defined(EXPECT_NE)
#define EXPECT_NE HARNESS_EXPECT_NE
#endif
#if !defined(CHECK_LT)
#define CHECK_LT HARNESS_CHECK_LT
#endif
#if !defined(EXPECT_LT)
#define EXPECT_LT HARNESS_EXPECT_LT
#endif
#if !defined(CHECK_LE)
#define CHECK_LE HARNESS_CHECK_LE
#endif
#if !defined(EXPECT_LE)
#define EXPECT_LE HARNESS_EXPECT_LE
#endif
#if !defined(CHECK_GT)
#define CHECK_GT HARNESS_CHECK_GT
#endif
#if !defined(EXPECT_GT)
#define EXPECT_GT HARNESS_EXPECT_GT
#endif
#if !defined(CHECK_GE)
#define CHECK_GE HARNESS_CHECK_GE
#endif
#if !defined(EXPECT_GE)
#define EXPECT_GE HARNESS_EXPECT_GE
#endif
#if !defined(CHECK_NEAR)
#define CHECK_NEAR HARNESS_CHECK_NEAR
#endif
#if !defined(EXPECT_NEAR)
#define EXPECT_NEAR HARNESS_EXPECT_NEAR
#endif
#if !defined(CHECK_CONTAINS)
#define CHECK_CONTAINS HARNESS_CHECK_CONTAINS
#endif
#if !defined(EXPECT_CONTAINS)
#define EXPECT_CONTAINS HARNESS_EXPECT_CONTAINS
#endif
#if !defined(CHECK_THROWS)
#define CHECK_THROWS HARNESS_CHECK_THROWS
#endif
#if !defined(EXPECT_THROWS)
#define EXPECT_THROWS HARNESS_EXPECT_THROWS
#endif
#if !defined(CHECK_THROWS_AS)
#define CHECK_THROWS_AS HARNESS_CHECK_THROWS_AS
#endif
#if !defined(EXPECT_THROWS_AS)
#define EXPECT_THROWS_AS HARNESS_EXPECT_THROWS_AS
#endif
#if !defined(CHECK_THROWS_WITH)
#define CHECK_THROWS_WITH HARNESS_CHECK_THROWS_WITH
#endif
#if !defined(EXPECT_THROWS_WITH)
#define EXPECT_THROWS_WITH HARNESS_EXPECT_THROWS_WITH
#endif
#if !defined(CHECK_NOTHROW)
#define CHECK_NOTHROW HARNESS_CHECK_NOTHROW
#endif
#if !defined(EXPECT_NOTHROW)
#define EXPECT_NOTHROW HARNESS_EXPECT_NOTHROW
#endif
#endif
