#include "execution/test_output.hpp"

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
    if (TestContext* test = current_test(); test != nullptr && test->capture(bytes)) return;
    // A test's own console output has nobody to report a failure to.
    (void)platform::write_stream(stream, bytes);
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
