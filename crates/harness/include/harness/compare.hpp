#pragma once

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

// How the checks compare two values: texts by their bytes, integers by value
// whatever their signedness, optionals (None before any Some), ranges and
// tuples element by element with the same rules, anything else through its
// own == and <.
enum class Relation { equal, not_equal, less, less_equal, greater, greater_equal };

template <class Left, class Right>
concept BothTexts =
    TextLike<Left> && TextLike<Right> && !std::same_as<Left, std::nullptr_t> && !std::same_as<Right, std::nullptr_t>;
template <class Left, class Right>
concept BothCounts = CountLike<Left> && CountLike<Right>;
template <class Left, class Right>
concept BothOptionals = (OptionalLike<Left> || std::same_as<Left, std::nullopt_t>)&&(
    OptionalLike<Right> ||
    std::same_as<Right, std::nullopt_t>)&&!(std::same_as<Left, std::nullopt_t> && std::same_as<Right, std::nullopt_t>);
template <class Left, class Right>
concept BothLists = ListLike<Left> && ListLike<Right>;
template <class Left, class Right>
concept BothTuples = TupleLike<Left> && TupleLike<Right> && (std::tuple_size_v<Left> == std::tuple_size_v<Right>);

// Whether the two can be told equal (or, with `ordered`, ordered) by the rules.
template <class Left, class Right>
constexpr bool comparable(bool ordered) {
    if constexpr (BothTexts<Left, Right> || BothCounts<Left, Right>) {
        return true;
    } else if constexpr (BothOptionals<Left, Right>) {
        if constexpr (std::same_as<Left, std::nullopt_t> || std::same_as<Right, std::nullopt_t>) {
            return true;
        } else {
            return comparable<std::remove_cvref_t<decltype(*std::declval<const Left&>())>,
                              std::remove_cvref_t<decltype(*std::declval<const Right&>())>>(ordered);
        }
    } else if constexpr (BothLists<Left, Right>) {
        return comparable<std::ranges::range_value_t<const Left>, std::ranges::range_value_t<const Right>>(ordered);
    } else if constexpr (BothTuples<Left, Right>) {
        return []<std::size_t... I>(std::index_sequence<I...>, bool order) {
            return (comparable<std::remove_cvref_t<std::tuple_element_t<I, Left>>,
                               std::remove_cvref_t<std::tuple_element_t<I, Right>>>(order) &&
                    ...);
        }(std::make_index_sequence<std::tuple_size_v<Left>>{}, ordered);
    } else if (ordered) {
        return requires(const Left& left, const Right& right) {
            { left < right } -> std::convertible_to<bool>;
            { left <= right } -> std::convertible_to<bool>;
            { left > right } -> std::convertible_to<bool>;
            { left >= right } -> std::convertible_to<bool>;
        };
    } else {
        return requires(const Left& left, const Right& right) {
            { left == right } -> std::convertible_to<bool>;
            { left != right } -> std::convertible_to<bool>;
        };
    }
}

template <Relation relation, class Left, class Right>
constexpr bool comparable_for = comparable<Left, Right>(relation != Relation::equal && relation != Relation::not_equal);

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

// A text-like value's bytes; none for a null character pointer, which comes
// before every text.
template <class T>
[[nodiscard]] std::optional<std::string_view> text_bytes(const T& value) {
    if constexpr (CharacterPointer<T>) {
        if (value == nullptr) return std::nullopt;
    }
    return std::string_view(value);
}

template <Relation relation, class Left, class Right>
[[nodiscard]] bool holds(const Left& left, const Right& right) {
    constexpr bool only_equality = relation == Relation::equal || relation == Relation::not_equal;
    if constexpr (BothTexts<Left, Right>) {
        const std::optional<std::string_view> l = text_bytes(left);
        const std::optional<std::string_view> r = text_bytes(right);
        const int order = l && r ? l->compare(*r) : static_cast<int>(l.has_value()) - static_cast<int>(r.has_value());
        return lexicographic_holds<relation>(order == 0, order<0, order> 0);
    } else if constexpr (BothCounts<Left, Right>) {
        return lexicographic_holds<relation>(std::cmp_equal(left, right), std::cmp_less(left, right),
                                             std::cmp_greater(left, right));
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
    } else if constexpr (BothTuples<Left, Right>) {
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
    } else if constexpr (relation == Relation::equal) {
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

}  // namespace harness
