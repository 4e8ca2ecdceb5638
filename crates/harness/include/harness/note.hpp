#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "harness/render.hpp"

namespace harness {

// Context for the checks that fail while it lives: each failure report made
// on the creating thread carries "  with: TEXT", outermost note first.
class [[nodiscard]] Note {
public:
    explicit Note(std::string text);
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;
    ~Note();

    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    [[nodiscard]] const Note* outer() const noexcept { return outer_; }

private:
    std::string text_;
    Note* outer_;
};

// The calling thread's innermost live note, or null.
[[nodiscard]] const Note* innermost_note() noexcept;

// The format with each "{}" replaced by the next of `arguments`; "{{" and
// "}}" are literal braces. A "{}" with no argument left stays as written.
[[nodiscard]] std::string fill_placeholders(std::string_view format, std::initializer_list<std::string_view> arguments);

// How a note shows an argument: a text as it is, any other value rendered.
template <class T>
[[nodiscard]] std::string note_argument(const T& value) {
    if constexpr (TextLike<T> && !CharacterPointer<T> && !std::same_as<T, std::nullptr_t>) {
        return std::string(std::string_view(value));
    } else if constexpr (CharacterPointer<T>) {
        return value == nullptr ? std::string("nullptr") : std::string(value);
    } else {
        return rendered(value);
    }
}

template <class... Arguments>
[[nodiscard]] Note note(std::string_view format, const Arguments&... arguments) {
    const auto fill = [format](const auto&... texts) {
        return fill_placeholders(format, {std::string_view(texts)...});
    };
    return Note(fill(note_argument(arguments)...));
}

}  // namespace harness
