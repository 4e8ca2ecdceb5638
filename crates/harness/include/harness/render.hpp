#pragma once

#include <charconv>
#include <concepts>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

namespace harness {

// Appends text in double quotes, escaping what would make it ambiguous or
// unreadable: quotes, backslashes, control bytes and invalid UTF-8.
void render_quoted_text(std::string& out, std::string_view text);

template <class T>
concept TextLike = std::convertible_to<const T&, std::string_view>;

template <class T>
concept OptionalLike = !TextLike<T> && requires(const T& value) {
    { value.has_value() } -> std::convertible_to<bool>;
    *value;
};

template <class T>
concept ListLike = !TextLike<T> && !OptionalLike<T> && std::ranges::input_range<const T>;

template <class T>
concept CountLike = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

// Appends how a check's failure message shows a value: texts quoted, absent
// optionals as None and present ones as Some(value), lists in brackets,
// counts in decimal.
template <class T>
void render_value(std::string& out, const T& value) {
    if constexpr (TextLike<T>) {
        render_quoted_text(out, std::string_view(value));
    } else if constexpr (std::same_as<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (CountLike<T>) {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        out.append(digits, end);
    } else if constexpr (OptionalLike<T>) {
        if (!value.has_value()) {
            out += "None";
        } else {
            out += "Some(";
            render_value(out, *value);
            out += ')';
        }
    } else if constexpr (ListLike<T>) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ", ";
            first = false;
            render_value(out, element);
        }
        out += ']';
    } else {
        static_assert(std::is_void_v<T>, "a checked value must be a text, a count, a bool, optional-like or a list");
    }
}

template <class T>
[[nodiscard]] std::string rendered(const T& value) {
    std::string out;
    render_value(out, value);
    return out;
}

}  // namespace harness
