/*
 * Sends report text to standard output, turning colored spans into escape sequences or console
 * attribute calls. The color mode decides which path a ReportText takes, and its plain parts go
 * through the string_view overload. Errors returned by the platform writes become ReportWriteError
 * exceptions. One cursor walks the spans, so they must be in ascending order and must not overlap.
 */
#include "report_stream.hpp"

#include <cstdio>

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

}  // namespace

ColorMode choose_color_mode(ColorChoice choice, bool output_captured) noexcept {
    if (choice == ColorChoice::never) return ColorMode::none;
    const platform::ConsoleKind console = platform::console_kind(platform::Stream::output);
    // Automatic color needs both captured output and a console. Any choice other than never or
    // automatic skips this test, so it yields escape sequences even with no console.
    if (choice == ColorChoice::automatic && (!output_captured || console == platform::ConsoleKind::none)) {
        return ColorMode::none;
    }
    return console == platform::ConsoleKind::attributes ? ColorMode::console_attributes : ColorMode::escape_sequences;
}

void ReportStream::write(std::string_view bytes) {
    // What tests wrote through C stdio, which is not captured, comes out
    // before the report goes on rather than at some later point, or never.
    (void)std::fflush(stdout);
    throw_on(platform::write_stream(platform::Stream::output, bytes));
}

void ReportStream::write(const ReportText& text) {
    const std::string_view all = text.text();
    if (colors_ == ColorMode::none || text.spans().empty()) {
        write(all);
        return;
    }
    std::size_t written = 0;
    if (colors_ == ColorMode::escape_sequences) {
        std::string out;
        // A color code takes 5 bytes and the reset 4, so 10 per span covers the 9 added.
        out.reserve(all.size() + text.spans().size() * 10);
        for (const ReportText::Span& span : text.spans()) {
            // For "a ok b" with a span from 2 to 4, this copies "a ", then "ok" goes between its
            // codes, written becomes 4, and " b" follows after the loop.
            out.append(all.substr(written, span.begin - written));
            out += escape_sequence(span.color);
            out.append(all.substr(span.begin, span.end - span.begin));
            out += reset_sequence;
            written = span.end;
        }
        out.append(all.substr(written));
        write(out);
        return;
    }
    // Attributes are not part of the bytes, so each piece needs its own call, in text order.
    for (const ReportText::Span& span : text.spans()) {
        write(all.substr(written, span.begin - written));
        throw_on(platform::write_console_colored(
            platform::Stream::output, all.substr(span.begin, span.end - span.begin), console_color(span.color)));
        written = span.end;
    }
    write(all.substr(written));
}

}  // namespace harness
