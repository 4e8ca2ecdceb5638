#pragma once

#include <optional>
#include <string>
#include <utility>

namespace service {

// A text that may be absent. Absent and the empty text are different values.
class OptionalText {
public:
    constexpr OptionalText() noexcept = default;
    explicit OptionalText(std::string text) : text_(std::move(text)) {}

    [[nodiscard]] bool is_none() const noexcept { return !text_.has_value(); }
    [[nodiscard]] bool has_value() const noexcept { return text_.has_value(); }

    // Precondition: has_value().
    [[nodiscard]] const std::string& operator*() const noexcept { return *text_; }
    [[nodiscard]] const std::string* operator->() const noexcept { return &*text_; }

    friend bool operator==(const OptionalText&, const OptionalText&) = default;

private:
    std::optional<std::string> text_;
};

[[nodiscard]] inline OptionalText some(std::string text) { return OptionalText{std::move(text)}; }
inline constexpr OptionalText none{};

}  // namespace service
