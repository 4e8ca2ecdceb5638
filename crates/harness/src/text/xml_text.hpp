#pragma once

#include <string>
#include <string_view>

#include "text/staged_output.hpp"

namespace harness {

// Appends `text` for an XML attribute value in double quotes: markup
// characters as entities, tab and line ends as character references (so that
// they survive attribute normalization), and invalid UTF-8 and the characters
// XML 1.0 forbids as U+FFFD. One pass.
void append_xml_attribute(std::string& out, std::string_view text);

// Appends `text` as an element's character data: markup characters as
// entities, line feeds and tabs as they are, carriage returns as "&#xD;" (which
// a reader would otherwise take for line feeds), and invalid UTF-8 and the
// characters XML 1.0 forbids as U+FFFD. One pass.
void append_xml_text(std::string& out, std::string_view text);
void write_xml_text(std::string_view text, const TextSink& sink);
template <typename Scan>
void append_xml_text_with(std::string& out, std::string_view text);

// Appends `text` as the content of a system-out element: CDATA sections joined
// by "&#xA;" and "&#xD;" at each line feed and carriage return, split where "]]>" or "<?" would end or confuse
// them, with invalid UTF-8 and the characters XML 1.0 forbids as U+FFFD. No
// empty section stands between two line ends. One pass.
void append_wrapped_output(std::string& out, std::string_view text);
void write_wrapped_output(std::string_view text, const TextSink& sink);

// append_wrapped_output with the scan for clean text chosen, WordScan or
// VectorScan (see clean_scan.hpp), so that every build tests both.
template <typename Scan>
void append_wrapped_output_with(std::string& out, std::string_view text);

}  // namespace harness
