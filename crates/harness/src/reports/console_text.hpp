#pragma once

#include "cli/run_options.hpp"
#include "execution/test_result.hpp"
#include "harness/test_descriptor.hpp"
#include "reports/report_text.hpp"

namespace harness {

// "test {name} ... ", or with the mode: " - should panic", " - compile fail"
// or " - compile" before the dots; an ignored test shows no mode.
void append_test_name(ReportText& out, const TestDescriptor& test);

// The result word, coloured, and " <{time}>" when the test has a time,
// coloured by the level it reached; then "\n".
void append_result(ReportText& out, const TestDescriptor& test, const TestResult& result,
                   const std::optional<TimeOptions>& time);

}  // namespace harness
