#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "harness/render.hpp"

namespace harness {

// How the checks compare two values, by the first rule that fits: standard
// texts of one character type by their code units (chars by their bytes);
// integers by value whatever their signedness; the pair's own operator for
// the relation (== for equal, != for not equal, < for less, ...); other texts
// by their code units; optionals (None before any Some), ranges and tuples
// element by element with these same rules.
enum class Relation { equal, not_equal, less, less_equal, greater, greater_equal };

template <class Left, class Right>
concept BothTexts = Text<Left> && Text<Right> && std::same_as<TextCharacter<Left>, TextCharacter<Right>>;
template <class Left, class Right>
concept TextsOfTwoCharacterTypes = Text<Left> && Text<Right> && !BothTexts<Left, Right>;
template <class Left, class Right>
concept BothCounts = CountLike<Left> && CountLike<Right>;

// Whether the pair has the operator that the relation names, written or made
// from <=> or ==.
template <Relation relation, class Left, class Right>
constexpr bool has_operator() {
    if constexpr (relation == Relation::equal) {
        return requires(const Left& left, const Right& right) {
            { left == right } -> std::convertible_to<bool>;
        };
    } else if constexpr (relation == Relation::not_equal) {
        return requires(const Left& left, const Right& right) {
            { left != right } -> std::convertible_to<bool>;
        };
    } else if constexpr (relation == Relation::less) {
        return requires(const Left& left, const Right& right) {
            { left < right } -> std::convertible_to<bool>;
        };
    } else if constexpr (relation == Relation::less_equal) {
        return requires(const Left& left, const Right& right) {
            { left <= right } -> std::convertible_to<bool>;
        };
    } else if constexpr (relation == Relation::greater) {
        return requires(const Left& left, const Right& right) {
            { left > right } -> std::convertible_to<bool>;
        };
    } else {
        return requires(const Left& left, const Right& right) {
            { left >= right } -> std::convertible_to<bool>;
        };
    }
}

// A C array's operators would compare addresses.
template <Relation relation, class Left, class Right>
concept HasOwnOperator = !std::is_array_v<Left> && !std::is_array_v<Right> && has_operator<relation, Left, Right>();

// Texts compare by their code units, but a type of its own that converts to
// a text and has the operator compares by it.
template <Relation relation, class Left, class Right>
concept ComparedAsTexts = Text<Left> && Text<Right> &&
                          ((StandardText<Left> && StandardText<Right>) || !HasOwnOperator<relation, Left, Right>);

// An expected value without operators of its own is not compared as an
// optional, which would take two errors for equal.
template <class Left, class Right>
concept BothOptionals =
    !ExpectedLike<Left> && !ExpectedLike<Right> &&
    (OptionalLike<Left> || std::same_as<Left, std::nullopt_t>)&&(
        OptionalLike<Right> || std::same_as<Right, std::nullopt_t>)&&!(std::same_as<Left, std::nullopt_t> &&
                                                                       std::same_as<Right, std::nullopt_t>);
template <class Left, class Right>
concept BothLists = ListLike<Left> && ListLike<Right>;
template <class Left, class Right>
concept BothTuples = TupleLike<Left> && TupleLike<Right> && (std::tuple_size_v<Left> == std::tuple_size_v<Right>);

template <Relation relation, class Left, class Right>
constexpr bool comparable();

// Elements of ranges and tuples: equal when every pair is, and ordered by the
// first pair that is not equal, which asks for both < and >.
template <Relation relation, class Left, class Right>
constexpr bool elements_comparable() {
    if constexpr (relation == Relation::equal || relation == Relation::not_equal) {
        return comparable<Relation::equal, Left, Right>();
    } else {
        return comparable<Relation::equal, Left, Right>() && comparable<Relation::less, Left, Right>() &&
               comparable<Relation::greater, Left, Right>();
    }
}

template <Relation relation, class Left, class Right>
constexpr bool comparable_by_elements() {
    if constexpr (BothOptionals<Left, Right>) {
        if constexpr (std::same_as<Left, std::nullopt_t> || std::same_as<Right, std::nullopt_t>) {
            return true;
        } else {
            return comparable<relation, std::remove_cvref_t<decltype(*std::declval<const Left&>())>,
                              std::remove_cvref_t<decltype(*std::declval<const Right&>())>>();
        }
    } else if constexpr (BothLists<Left, Right>) {
        return elements_comparable<relation, std::ranges::range_value_t<const Left>,
                                   std::ranges::range_value_t<const Right>>();
    } else if constexpr (BothTuples<Left, Right>) {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            return (elements_comparable<relation, std::remove_cvref_t<std::tuple_element_t<I, Left>>,
                                        std::remove_cvref_t<std::tuple_element_t<I, Right>>>() &&
                    ...);
        }(std::make_index_sequence<std::tuple_size_v<Left>>{});
    } else {
        return false;
    }
}

// Whether the rules can tell the relation between the two.
template <Relation relation, class Left, class Right>
constexpr bool comparable() {
    if constexpr (ComparedAsTexts<relation, Left, Right>) {
        return BothTexts<Left, Right>;
    } else if constexpr (BothCounts<Left, Right>) {
        return true;
    } else if constexpr (HasOwnOperator<relation, Left, Right>) {
        // The standard containers declare == whatever their elements, and it
        // would then fail deep inside them.
        if constexpr ((relation == Relation::equal || relation == Relation::not_equal) &&
                      (BothLists<Left, Right> || BothTuples<Left, Right>)) {
            return comparable_by_elements<Relation::equal, Left, Right>();
        } else {
            return true;
        }
    } else {
        return comparable_by_elements<relation, Left, Right>();
    }
}

template <Relation relation, class Left, class Right>
constexpr bool comparable_for = comparable<relation, Left, Right>();

template <Relation relation, class Left, class Right>
[[nodiscard]] bool holds(const Left& left, const Right& right);

// Element-wise: equal when every pair is, and ordered by the first pair that
// is not equal.
template <Relation relation>
[[nodiscard]] bool lexicographic_holds(bool equal_so_far, bool less, bool greater) {
    if (equal_so_far) {
        return relation == Relation::equal || relation == Relation::less_equal || relation == Relation::greater_equal;
    }
    switch (relation) {
        case Relation::equal: return false;
        case Relation::not_equal: return true;
        case Relation::less:
        case Relation::less_equal: return less;
        case Relation::greater:
        case Relation::greater_equal: return greater;
    }
    return false;
}

// The operator as the test would call it. Its operands are references here,
// where the test may have written a constant, so the warnings that a
// constant would not draw (-Wsign-compare for size() == 3, -Wconversion for
// a float against 1) are the check's to keep quiet.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wfloat-equal"
template <Relation relation, class Left, class Right>
[[nodiscard]] bool own_operator_holds(const Left& left, const Right& right) {
    if constexpr (relation == Relation::equal) {
        return static_cast<bool>(left == right);
    } else if constexpr (relation == Relation::not_equal) {
        return static_cast<bool>(left != right);
    } else if constexpr (relation == Relation::less) {
        return static_cast<bool>(left < right);
    } else if constexpr (relation == Relation::less_equal) {
        return static_cast<bool>(left <= right);
    } else if constexpr (relation == Relation::greater) {
        return static_cast<bool>(left > right);
    } else {
        return static_cast<bool>(left >= right);
    }
}
#pragma GCC diagnostic pop

template <Relation relation, class Left, class Right>
[[nodiscard]] bool holds(const Left& left, const Right& right) {
    constexpr bool only_equality = relation == Relation::equal || relation == Relation::not_equal;
    if constexpr (ComparedAsTexts<relation, Left, Right>) {
        const auto l = text_units(left);
        const auto r = text_units(right);
        const int order = l && r ? l->compare(*r) : static_cast<int>(l.has_value()) - static_cast<int>(r.has_value());
        return lexicographic_holds<relation>(order == 0, order<0, order> 0);
    } else if constexpr (BothCounts<Left, Right>) {
        return lexicographic_holds<relation>(std::cmp_equal(left, right), std::cmp_less(left, right),
                                             std::cmp_greater(left, right));
    } else if constexpr (HasOwnOperator<relation, Left, Right>) {
        return own_operator_holds<relation>(left, right);
    } else if constexpr (BothOptionals<Left, Right>) {
        bool left_has = false;
        bool right_has = false;
        if constexpr (!std::same_as<Left, std::nullopt_t>) left_has = left.has_value();
        if constexpr (!std::same_as<Right, std::nullopt_t>) right_has = right.has_value();
        if constexpr (!std::same_as<Left, std::nullopt_t> && !std::same_as<Right, std::nullopt_t>) {
            if (left_has && right_has) return holds<relation>(*left, *right);
        }
        return lexicographic_holds<relation>(left_has == right_has, right_has, left_has);
    } else if constexpr (BothLists<Left, Right>) {
        auto l = std::ranges::begin(left);
        auto r = std::ranges::begin(right);
        const auto l_end = std::ranges::end(left);
        const auto r_end = std::ranges::end(right);
        for (; l != l_end && r != r_end; ++l, ++r) {
            if (holds<Relation::equal>(*l, *r)) continue;
            if constexpr (only_equality) {
                return relation == Relation::not_equal;
            } else {
                return lexicographic_holds<relation>(false, holds<Relation::less>(*l, *r),
                                                     holds<Relation::greater>(*l, *r));
            }
        }
        const bool left_longer = l != l_end;
        const bool right_longer = r != r_end;
        return lexicographic_holds<relation>(!left_longer && !right_longer, right_longer, left_longer);
    } else {
        static_assert(BothTuples<Left, Right>, "holds is asked only of pairs that comparable accepts");
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            bool decided = false;
            bool result = lexicographic_holds<relation>(true, false, false);
            const auto pair = [&](const auto& l, const auto& r) {
                if (decided || holds<Relation::equal>(l, r)) return;
                decided = true;
                if constexpr (only_equality) {
                    result = relation == Relation::not_equal;
                } else {
                    result = lexicographic_holds<relation>(false, holds<Relation::less>(l, r),
                                                           holds<Relation::greater>(l, r));
                }
            };
            (pair(std::get<I>(left), std::get<I>(right)), ...);
            return result;
        }(std::make_index_sequence<std::tuple_size_v<Left>>{});
    }
}

// What a containment check can look for: a text, or one of its characters,
// in a text of the same character type; an element in a range whose elements
// compare with it.
template <class Haystack, class Needle>
concept Containable =
    (Text<Haystack> && (BothTexts<Haystack, Needle> || std::same_as<Needle, TextCharacter<Haystack>>)) ||
    (ListLike<Haystack> && comparable_for<Relation::equal, std::ranges::range_value_t<const Haystack>, Needle>);

// A null text contains nothing and is in no text.
template <class Haystack, class Needle>
    requires Containable<Haystack, Needle>
[[nodiscard]] bool contains(const Haystack& haystack, const Needle& needle) {
    if constexpr (Text<Haystack>) {
        const auto text = text_units(haystack);
        if constexpr (Text<Needle>) {
            const auto part = text_units(needle);
            return text && part && text->find(*part) != std::basic_string_view<TextCharacter<Haystack>>::npos;
        } else {
            return text && text->find(needle) != std::basic_string_view<TextCharacter<Haystack>>::npos;
        }
    } else {
        return std::ranges::any_of(haystack,
                                   [&needle](const auto& element) { return holds<Relation::equal>(element, needle); });
    }
}

}  // namespace harness
