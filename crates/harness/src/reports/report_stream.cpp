/*
 * Sends report text to standard output or a file, merging small pieces into fewer writes. hold
 * gathers text in held_ until 64 KiB are reached or a write comes, and a write sends the held text
 * before its own, which keeps the order. Coloured text goes out plain, or with escape sequences
 * put into held_, or, for console attributes, in separate writes for the spans and the gaps
 * between them.
 */
#include "reports/report_stream.hpp"

namespace harness {

namespace {

platform::ConsoleColor console_color(Color color) noexcept {
    switch (color) {
        case Color::green: return platform::ConsoleColor::green;
        case Color::red: return platform::ConsoleColor::red;
        case Color::yellow: return platform::ConsoleColor::yellow;
    }
    return platform::ConsoleColor::plain;
}

std::string_view escape_sequence(Color color) noexcept {
    switch (color) {
        case Color::green: return "\x1b[32m";
        case Color::red: return "\x1b[31m";
        case Color::yellow: return "\x1b[33m";
    }
    return "";
}

constexpr std::string_view reset_sequence = "\x1b[0m";

void throw_on(std::optional<std::string> error) {
    if (error) throw ReportWriteError(std::move(*error));
}

// Enough for many events in one write, little enough to hold for a listing of
// any size.
constexpr std::size_t most_held = std::size_t{64} * 1024;

// The text with its colours as escape sequences.
void append_with_escape_sequences(std::string& out, const ReportText& text) {
    // Relies on spans in order without overlaps, or span.begin - written would wrap around. For
    // "test a ... ok" with a green span from 11 to 13 it copies the first 11 characters, adds the
    // green sequence, "ok" and the reset, then an empty rest.
    const std::string_view all = text.text();
    std::size_t written = 0;
    for (const ReportText::Span& span : text.spans()) {
        out.append(all.substr(written, span.begin - written));
        out += escape_sequence(span.color);
        out.append(all.substr(span.begin, span.end - span.begin));
        out += reset_sequence;
        written = span.end;
    }
    out.append(all.substr(written));
}

}  // namespace

ColorMode choose_color_mode(ColorChoice choice, bool output_captured) noexcept {
    if (choice == ColorChoice::never) return ColorMode::none;
    const platform::ConsoleKind console = platform::console_kind(platform::Stream::output);
    if (choice == ColorChoice::automatic && (!output_captured || console == platform::ConsoleKind::none)) {
        return ColorMode::none;
    }
    // With always and no console, as into a pipe, escape sequences are chosen.
    return console == platform::ConsoleKind::attributes ? ColorMode::console_attributes : ColorMode::escape_sequences;
}

std::optional<std::string> ReportStream::write_out(std::string_view bytes) const {
    return file_ ? platform::write_file(*file_, bytes) : platform::write_stream(platform::Stream::output, bytes);
}

void ReportStream::write(std::string_view bytes) {
    // What tests wrote through C stdio, which is not captured, comes out
    // before the report goes on rather than at some later point, or never.
    platform::flush_c_output();
    if (!held_.empty()) {
        // A large text goes out on its own rather than be copied behind what is held.
        const bool joined = bytes.size() < most_held;
        if (joined) held_ += bytes;
        // The error is kept until held_ is cleared, so that text that failed is not tried again by
        // a later write or the destructor.
        std::optional<std::string> error = write_out(held_);
        held_.clear();
        throw_on(std::move(error));
        if (joined) return;
    }
    // Reached with nothing held, or with a text of 64 KiB or more, which then takes a second
    // write.
    throw_on(write_out(bytes));
}

void ReportStream::write(const ReportText& text) {
    if (colors_ == ColorMode::none || text.spans().empty()) {
        write(text.text());
        return;
    }
    if (colors_ == ColorMode::escape_sequences) {
        append_with_escape_sequences(held_, text);
        write_held();
        return;
    }
    const std::string_view all = text.text();
    std::size_t written = 0;
    for (const ReportText::Span& span : text.spans()) {
        // Even an empty gap is written, as this is what sends held text out before the coloured
        // words, which bypass held_.
        write(all.substr(written, span.begin - written));
        throw_on(platform::write_console_colored(
            platform::Stream::output, all.substr(span.begin, span.end - span.begin), console_color(span.color)));
        written = span.end;
    }
    write(all.substr(written));
}

void ReportStream::write_held_if_possible() noexcept {
    if (held_.empty()) return;
    platform::flush_c_output();
    (void)write_out(held_);
    held_.clear();
}

void ReportStream::hold(std::string_view bytes) {
    if (bytes.size() >= most_held) {
        write(bytes);
        return;
    }
    held_ += bytes;
    // Keeps held_ below 64 KiB between calls: 60,000 bytes held and 10,000 added make 70,000, over
    // 65,536, so all go out.
    if (held_.size() >= most_held) write_held();
}

void ReportStream::hold(const ReportText& text) {
    if (colors_ == ColorMode::none || text.spans().empty()) {
        hold(text.text());
    } else if (colors_ == ColorMode::escape_sequences) {
        append_with_escape_sequences(held_, text);
        // Adds nothing, but runs the size check on what was just appended.
        hold(std::string_view{});
    } else {
        // Console attributes change between writes.
        write(text);
    }
}

}  // namespace harness
