#pragma once

#include <string_view>

#include "platform/platform.hpp"

namespace harness {

// Output of the calling thread: into its test's capture, else to the console,
// where a test's thread writes whole lines: what ends without a line end waits
// for more, or for write_kept_test_output, which the thread calls as its part
// of the test ends.
void write_test_output(platform::Stream stream, std::string_view bytes);
void write_kept_test_output();
// A failure's report on the calling thread: kept with its test like its other
// output, or, on a thread of no test, written to the standard error from
// before, so that a test running alone cannot hide it among its own output.
void write_failure_report(std::string_view report);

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
