#include "execution/test_output.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "execution/current_thread.hpp"

namespace harness {

namespace {

// Unbuffered, so that it holds no state that threads could share: each write
// goes straight to the writing thread's destination.
class RoutingBuffer final : public std::streambuf {
public:
    explicit RoutingBuffer(platform::Stream stream) noexcept : stream_(stream) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        write_test_output(stream_, std::string_view(&byte, 1));
        return c;
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        write_test_output(stream_, std::string_view(bytes, static_cast<std::size_t>(count)));
        return count;
    }

private:
    platform::Stream stream_;
};

// What a test's thread writes to the console, with capture off, waits here
// until its line ends: the lines of tests that run at once do not mix, and a
// character at a time costs no system call. Trivially destructible, as
// thread-local objects must be for MinGW-w64.
struct PendingLine {
    static constexpr std::size_t capacity = 4096;
    std::array<char, capacity> bytes;
    std::size_t size;
    platform::Stream stream;
};

constinit thread_local PendingLine pending{};

void write_pending() {
    if (pending.size == 0) return;
    // A test's own console output has nobody to report a failure to.
    (void)platform::write_standard_descriptor(pending.stream, std::string_view(pending.bytes.data(), pending.size));
    pending.size = 0;
}

void keep_pending(std::string_view bytes) {
    std::memcpy(pending.bytes.data() + pending.size, bytes.data(), bytes.size());
    pending.size += bytes.size();
}

void write_line_by_line(platform::Stream stream, std::string_view bytes) {
    // Output to the other stream came first.
    if (pending.size != 0 && pending.stream != stream) write_pending();
    pending.stream = stream;
    const std::size_t last_line_end = bytes.rfind('\n');
    const std::string_view whole_lines =
        bytes.substr(0, last_line_end == std::string_view::npos ? 0 : last_line_end + 1);
    const std::string_view rest = bytes.substr(whole_lines.size());
    if (!whole_lines.empty()) {
        if (pending.size + whole_lines.size() <= PendingLine::capacity) {
            keep_pending(whole_lines);
            write_pending();
        } else {
            write_pending();
            (void)platform::write_standard_descriptor(stream, whole_lines);
        }
    }
    if (pending.size + rest.size() > PendingLine::capacity) write_pending();
    if (rest.size() > PendingLine::capacity) {
        (void)platform::write_standard_descriptor(stream, rest);
    } else {
        keep_pending(rest);
    }
}

RoutingBuffer output_buffer{platform::Stream::output};
RoutingBuffer error_buffer{platform::Stream::error};

struct SavedBuffers {
    std::streambuf* out;
    std::streambuf* err;
    std::streambuf* log;
};

SavedBuffers saved{};

}  // namespace

void write_test_output(platform::Stream stream, std::string_view bytes) {
    TestContext* test = current_test();
    if (test == nullptr) {
        // A thread of no test has no end at which a kept line would go out.
        (void)platform::write_standard_descriptor(stream, bytes);
    } else if (!test->capture(bytes)) {
        write_line_by_line(stream, bytes);
    }
}

void write_kept_test_output() { write_pending(); }

void write_failure_report(std::string_view report) {
    if (current_test() == nullptr) {
        (void)platform::write_stream(platform::Stream::error, report);
    } else {
        write_test_output(platform::Stream::error, report);
    }
}

StreamRedirection::StreamRedirection() {
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    saved = {std::cout.rdbuf(&output_buffer), std::cerr.rdbuf(&error_buffer), std::clog.rdbuf(&error_buffer)};
}

StreamRedirection::~StreamRedirection() {
    std::cout.rdbuf(saved.out);
    std::cerr.rdbuf(saved.err);
    std::clog.rdbuf(saved.log);
}

}  // namespace harness
