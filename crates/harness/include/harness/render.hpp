#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <ranges>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace harness {

// Appends text in double quotes, escaping what would make it ambiguous or
// unreadable: quotes, backslashes, control bytes and invalid UTF-8.
void render_quoted_text(std::string& out, std::string_view text);
// Appends a character in single quotes, escaped as texts are.
void render_quoted_character(std::string& out, char c);
// Appends an address in hexadecimal, or nullptr.
void render_address(std::string& out, std::uintptr_t address);
// The type's name as the compiler spells it in `signature`, the
// __PRETTY_FUNCTION__ of type_signature<T>.
[[nodiscard]] std::string_view type_name_in(std::string_view signature) noexcept;

template <class T>
[[nodiscard]] const char* type_signature() noexcept {
    return __PRETTY_FUNCTION__;
}

template <class T>
[[nodiscard]] std::string_view type_name() noexcept {
    return type_name_in(type_signature<T>());
}

template <class T>
concept CharacterPointer = std::is_pointer_v<T> && std::same_as<std::remove_cv_t<std::remove_pointer_t<T>>, char>;

template <class T>
concept TextLike = std::convertible_to<const T&, std::string_view>;

template <class T>
concept OptionalLike = !TextLike<T> && requires(const T& value) {
    { value.has_value() } -> std::convertible_to<bool>;
    *value;
};

// A range whose elements are of its own type (a file system path) is not
// shown as a list, which would never end.
template <class T>
concept ListLike = !TextLike<T> && !OptionalLike<T> && std::ranges::input_range<const T> &&
                   !std::same_as<std::remove_cvref_t<std::ranges::range_value_t<const T>>, T>;

// Reached through std::get: a type of its own with tuple_size and a member
// get is shown and compared as any other type of its own.
template <class T>
concept TupleLike = !ListLike<T> && !OptionalLike<T> && requires { std::tuple_size<T>::value; } &&
                    (std::tuple_size<T>::value == 0 || requires(const T& value) { std::get<0>(value); });

template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
                        std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// Integers that compare by value whatever their signedness; signed and
// unsigned char are small numbers here, char is a character.
template <class T>
concept CountLike = std::integral<T> && !std::same_as<T, bool> && !CharacterType<T>;

// The customization point: an ADL harness_render(const T&) that returns
// something text-like, inserted as it is.
template <class T>
concept HasHarnessRender = requires(const T& value) {
    { harness_render(value) } -> TextLike;
};

template <class T>
concept Streamable = requires(std::ostream& stream, const T& value) { stream << value; };

// Whether a value shows as itself rather than as its type's name and a
// placeholder.
template <class T>
concept RendersItself = HasHarnessRender<T> || std::same_as<T, std::nullptr_t> || std::same_as<T, std::nullopt_t> ||
                        TextLike<T> || std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                        OptionalLike<T> || ListLike<T> || TupleLike<T> || Streamable<T>;

template <class T>
void render_value(std::string& out, const T& value);

template <class Tuple, std::size_t... I>
void render_elements([[maybe_unused]] std::string& out, [[maybe_unused]] const Tuple& tuple,
                     std::index_sequence<I...>) {
    ((out += (I == 0 ? "" : ", "), render_value(out, std::get<I>(tuple))), ...);
}

// Appends how a check's failure message shows a value: texts quoted, absent
// optionals as None and present ones as Some(value), lists in brackets,
// tuples in parentheses, numbers as the shortest text that reads back.
template <class T>
void render_value(std::string& out, const T& value) {
    if constexpr (HasHarnessRender<T>) {
        out += std::string_view(harness_render(value));
    } else if constexpr (std::same_as<T, std::nullptr_t> || std::same_as<T, std::nullopt_t>) {
        out += std::same_as<T, std::nullptr_t> ? "nullptr" : "None";
    } else if constexpr (CharacterPointer<T>) {
        // A null text must not reach a string_view.
        if (value == nullptr) {
            out += "nullptr";
        } else {
            render_quoted_text(out, std::string_view(value));
        }
    } else if constexpr (TextLike<T>) {
        render_quoted_text(out, std::string_view(value));
    } else if constexpr (std::same_as<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::same_as<T, char>) {
        render_quoted_character(out, value);
    } else if constexpr (CharacterType<T>) {
        render_value(out, static_cast<std::uint32_t>(value));
    } else if constexpr (std::is_arithmetic_v<T>) {
        char digits[64];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        out.append(digits, end);
    } else if constexpr (std::is_enum_v<T>) {
        out += type_name<T>();
        out += '(';
        using Underlying = std::underlying_type_t<T>;
        if constexpr (std::is_signed_v<Underlying>) {
            render_value(out, static_cast<std::intmax_t>(value));
        } else {
            render_value(out, static_cast<std::uintmax_t>(value));
        }
        out += ')';
    } else if constexpr (std::is_pointer_v<T>) {
        render_address(out, reinterpret_cast<std::uintptr_t>(value));  // NOLINT(*-reinterpret-cast)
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
    } else if constexpr (TupleLike<T>) {
        out += '(';
        render_elements(out, value, std::make_index_sequence<std::tuple_size_v<T>>{});
        out += ')';
    } else if constexpr (Streamable<T>) {
        std::ostringstream stream;
        stream << value;
        out += std::move(stream).str();
    } else {
        static_assert(!RendersItself<T>, "RendersItself names a kind of value that render_value does not show");
        out += type_name<T>();
        out += "{?}";
    }
}

template <class T>
[[nodiscard]] std::string rendered(const T& value) {
    std::string out;
    render_value(out, value);
    return out;
}

}  // namespace harness
