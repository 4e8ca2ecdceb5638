#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/run_options.hpp"
#include "platform/platform.hpp"
#include "reports/report_text.hpp"
#include "text/staged_output.hpp"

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
    // Into a file instead, uncoloured; the file stays the caller's to close.
    explicit ReportStream(platform::FileHandle file) noexcept : colors_(ColorMode::none), file_(file) {}
    ReportStream(const ReportStream&) = delete;
    ReportStream& operator=(const ReportStream&) = delete;
    // What is still held when another output failed reaches the console if it can.
    ~ReportStream() { write_held_if_possible(); }

    // Both throw ReportWriteError when the text cannot be written. Held text
    // goes out first, in the same write.
    void write(std::string_view bytes);
    void write(const ReportText& text);

    // Keeps the text for the next write, for an event that another follows
    // without waiting, so that both take one write; a large held text is
    // written at once. These throw as the writes do.
    void hold(std::string_view bytes);
    void hold(const ReportText& text);
    void write_held() { write(std::string_view{}); }
    // Holds each piece handed to it: for a text made a piece at a time, which
    // goes out a few tens of kilobytes at a time rather than whole.
    [[nodiscard]] TextSink holding_sink() {
        return [this](std::string_view bytes) { hold(bytes); };
    }
    // For error paths, which report their own failure instead.
    void write_held_if_possible() noexcept;

private:
    [[nodiscard]] std::optional<std::string> write_out(std::string_view bytes) const;

    ColorMode colors_;
    std::optional<platform::FileHandle> file_;
    std::string held_;
};

}  // namespace harness
