#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.hpp"
#include "report_text.hpp"
#include "run_options.hpp"

namespace harness {

// A report that could not be written; it ends the run.
class ReportWriteError {
public:
    explicit ReportWriteError(std::string description) : description_(std::move(description)) {}
    [[nodiscard]] const std::string& description() const noexcept { return description_; }

private:
    std::string description_;
};

// How coloured words reach standard output.
enum class ColorMode {
    none,
    // Terminal escape sequences, in the same write as the text.
    escape_sequences,
    // The console's text attributes, set between writes.
    console_attributes,
};

// Colour with --color always, or by default when output is captured and
// standard output is a console.
[[nodiscard]] ColorMode choose_color_mode(ColorChoice choice, bool output_captured) noexcept;

// Standard output for report writers: each event's text goes out in one
// write where colour allows, so a watcher sees the run advance.
class ReportStream {
public:
    explicit ReportStream(ColorMode colors = ColorMode::none) noexcept : colors_(colors) {}

    // Both throw ReportWriteError when the text cannot be written. Plain
    // bytes need no colour mode.
    static void write(std::string_view bytes);
    void write(const ReportText& text);

private:
    ColorMode colors_;
};

}  // namespace harness
