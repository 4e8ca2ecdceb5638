#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "text/staged_output.hpp"

namespace harness {

// Appends `text` escaped for a JSON string: quotes and backslashes escaped,
// control characters and DEL as escapes, invalid UTF-8 as U+FFFD. One pass.
void append_json_escaped(std::string& out, std::string_view text);
void write_json_escaped(std::string_view text, const TextSink& sink);

// append_json_escaped with the scan for clean text chosen, WordScan or
// VectorScan (see clean_scan.hpp), so that every build tests both.
template <typename Scan>
void append_json_escaped_with(std::string& out, std::string_view text);

// Appends the time in seconds as the shortest decimal that reads back to the
// same double, without exponent or trailing ".0" (zero is "0").
void append_seconds_number(std::string& out, std::chrono::nanoseconds time);

}  // namespace harness
