#pragma once

#include <charconv>
#include <compare>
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
void render_quoted_text(std::string& out, std::u8string_view text);
// Wide and Unicode texts, in UTF-8 and escaped as above; a code unit that is
// no character (a lone surrogate, a value past U+10FFFF) shows as \u{d800}.
// wchar_t is UTF-16 where it has 16 bits, UTF-32 where it has 32.
void render_quoted_text(std::string& out, std::u16string_view text);
void render_quoted_text(std::string& out, std::u32string_view text);
void render_quoted_text(std::string& out, std::wstring_view text);
// Appends a character in single quotes, escaped as texts are: a char or a
// char8_t is one byte, any other character type one code point.
void render_quoted_character(std::string& out, char c);
void render_quoted_code_point(std::string& out, char32_t c);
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
concept CharacterType = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
                        std::same_as<T, char16_t> || std::same_as<T, char32_t>;

namespace render_detail {

// Pointers and arrays are told by their elements and other scalars are no
// texts, so that most values never ask for a conversion.
template <class T>
consteval auto text_character() {
    if constexpr (std::is_pointer_v<T> || std::is_array_v<T>) {
        using Unit = std::remove_const_t<std::remove_pointer_t<std::decay_t<T>>>;
        if constexpr (CharacterType<Unit>) {
            return std::type_identity<Unit>{};
        } else {
            return std::type_identity<void>{};
        }
    } else if constexpr (!std::is_class_v<T>) {
        return std::type_identity<void>{};
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::type_identity<char>{};
    } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
        return std::type_identity<wchar_t>{};
    } else if constexpr (std::is_convertible_v<const T&, std::u8string_view>) {
        return std::type_identity<char8_t>{};
    } else if constexpr (std::is_convertible_v<const T&, std::u16string_view>) {
        return std::type_identity<char16_t>{};
    } else if constexpr (std::is_convertible_v<const T&, std::u32string_view>) {
        return std::type_identity<char32_t>{};
    } else {
        return std::type_identity<void>{};
    }
}

}  // namespace render_detail

// The character type of a text (anything that a std::basic_string_view can
// be made from), void for any other value.
template <class T>
using TextCharacter = typename decltype(render_detail::text_character<std::remove_cvref_t<T>>())::type;

template <class T>
concept Text = !std::is_void_v<TextCharacter<T>>;

// A text of chars.
template <class T>
concept TextLike = std::same_as<TextCharacter<T>, char>;

namespace render_detail {

template <class T>
inline constexpr bool is_standard_string = false;
template <class Unit, class Traits, class Allocator>
inline constexpr bool is_standard_string<std::basic_string<Unit, Traits, Allocator>> = true;
template <class Unit, class Traits>
inline constexpr bool is_standard_string<std::basic_string_view<Unit, Traits>> = true;

}  // namespace render_detail

// A text of the language or the standard library, whose == says nothing
// that its code units do not (or, for a pointer, compares addresses); a type
// of one's own that converts to a text may mean more by its operators.
template <class T>
concept StandardText =
    Text<T> && (std::is_pointer_v<std::remove_cvref_t<T>> || std::is_array_v<std::remove_cvref_t<T>> ||
                render_detail::is_standard_string<std::remove_cvref_t<T>>);

// A text's code units; none for a null pointer, which comes before every
// text. An array's text ends at its first null character or at its end,
// whichever comes first: a fixed field need not hold a null.
template <Text T>
[[nodiscard]] std::optional<std::basic_string_view<TextCharacter<T>>> text_units(const T& value) {
    using Units = std::basic_string_view<TextCharacter<T>>;
    if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr) return std::nullopt;
    }
    if constexpr (std::is_array_v<T>) {
        const Units whole(value, std::extent_v<T>);
        return whole.substr(0, whole.find(TextCharacter<T>{}));
    } else {
        return Units(value);
    }
}

template <class T>
concept OptionalLike = !Text<T> && requires(const T& value) {
    { value.has_value() } -> std::convertible_to<bool>;
    *value;
};

// A value or the error that stands in its place.
template <class T>
concept ExpectedLike = OptionalLike<T> && requires(const T& value) { value.error(); };

template <class T>
concept ComparisonCategory = std::same_as<T, std::partial_ordering> || std::same_as<T, std::weak_ordering> ||
                             std::same_as<T, std::strong_ordering>;

// A range whose elements are of its own type (a file system path) is not
// shown as a list, which would never end.
template <class T>
concept ListLike = !Text<T> && !OptionalLike<T> && std::ranges::input_range<const T> &&
                   !std::same_as<std::remove_cvref_t<std::ranges::range_value_t<const T>>, T>;

// Reached through std::get: a type of its own with tuple_size and a member
// get is shown and compared as any other type of its own.
template <class T>
concept TupleLike = !ListLike<T> && !OptionalLike<T> && requires { std::tuple_size<T>::value; } &&
                    (std::tuple_size<T>::value == 0 || requires(const T& value) { std::get<0>(value); });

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
                        Text<T> || std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                        ComparisonCategory<T> || OptionalLike<T> || ListLike<T> || TupleLike<T> || Streamable<T>;

template <class T>
void render_value(std::string& out, const T& value);

template <class Tuple, std::size_t... I>
void render_elements([[maybe_unused]] std::string& out, [[maybe_unused]] const Tuple& tuple,
                     std::index_sequence<I...>) {
    ((out += (I == 0 ? "" : ", "), render_value(out, std::get<I>(tuple))), ...);
}

// Appends how a check's failure message shows a value: texts quoted, absent
// optionals as None and present ones as Some(value), an expected value as
// Value(value) or Error(error), lists in brackets, tuples in parentheses,
// numbers as the shortest text that reads back.
template <class T>
void render_value(std::string& out, const T& value) {
    if constexpr (HasHarnessRender<T>) {
        out += std::string_view(harness_render(value));
    } else if constexpr (std::same_as<T, std::nullptr_t> || std::same_as<T, std::nullopt_t>) {
        out += std::same_as<T, std::nullptr_t> ? "nullptr" : "None";
    } else if constexpr (Text<T>) {
        if (const auto units = text_units(value)) {
            render_quoted_text(out, *units);
        } else {
            out += "nullptr";
        }
    } else if constexpr (std::same_as<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::same_as<T, char> || std::same_as<T, char8_t>) {
        render_quoted_character(out, static_cast<char>(value));
    } else if constexpr (CharacterType<T>) {
        render_quoted_code_point(out, static_cast<char32_t>(value));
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
    } else if constexpr (ComparisonCategory<T>) {
        out += std::is_lt(value) ? "less" : std::is_gt(value) ? "greater" : std::is_eq(value) ? "equal" : "unordered";
    } else if constexpr (ExpectedLike<T>) {
        if (value.has_value()) {
            out += "Value(";
            if constexpr (!std::is_void_v<decltype(*value)>) render_value(out, *value);
        } else {
            out += "Error(";
            render_value(out, value.error());
        }
        out += ')';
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
