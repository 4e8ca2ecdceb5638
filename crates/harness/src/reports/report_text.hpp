#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

enum class Color { green, red, yellow };

// The text of one report event, with the words to colour marked.
class ReportText {
public:
    struct Span {
        std::size_t begin;
        std::size_t end;
        Color color;
    };

    ReportText& operator+=(std::string_view text) {
        text_ += text;
        return *this;
    }
    ReportText& operator+=(char c) {
        text_ += c;
        return *this;
    }
    void colored(std::string_view text, Color color) {
        spans_.push_back({text_.size(), text_.size() + text.size(), color});
        text_ += text;
    }

    // For appending plain text directly.
    [[nodiscard]] std::string& text() noexcept { return text_; }
    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    // In order, without overlaps.
    [[nodiscard]] const std::vector<Span>& spans() const noexcept { return spans_; }

private:
    std::string text_;
    std::vector<Span> spans_;
};

}  // namespace harness
