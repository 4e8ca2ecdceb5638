#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.hpp"

namespace harness {

// A report that could not be written; it ends the run.
class ReportWriteError {
public:
    explicit ReportWriteError(std::string description) : description_(std::move(description)) {}
    [[nodiscard]] const std::string& description() const noexcept { return description_; }

private:
    std::string description_;
};

// Standard output for report writers: each event's text goes out in one
// write, so a watcher sees the run advance.
class ReportStream {
public:
    // Throws ReportWriteError when the bytes cannot be written.
    void write(std::string_view bytes);
};

}  // namespace harness
