#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace harness {

// Output of the calling thread: into its test's capture, else to the console.
void write_test_output(platform::Stream stream, std::string_view bytes);

// For its lifetime, what std::cout, std::cerr and std::clog receive goes
// through write_test_output, whichever thread writes it.
class StreamRedirection {
public:
    StreamRedirection();
    StreamRedirection(const StreamRedirection&) = delete;
    StreamRedirection& operator=(const StreamRedirection&) = delete;
    ~StreamRedirection();
};

}  // namespace harness
