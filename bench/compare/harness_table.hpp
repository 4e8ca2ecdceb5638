#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "harness/test_descriptor.hpp"
#include "workload.hpp"

namespace workload {

// The table of our harness's workloads: `count` unit tests named `prefix`
// and a number, all running one body, whose name stands in `source_file` at
// `line` from `start_col` to `end_col`.
inline std::vector<harness::TestDescriptor> numbered_tests(const char* prefix, std::size_t count,
                                                           harness::TestFunction function,
                                                           const std::string& source_file, std::size_t line,
                                                           std::size_t start_col, std::size_t end_col) {
    std::vector<harness::TestDescriptor> table;
    table.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        table.push_back(harness::TestDescriptor{
            .name = numbered(prefix, i),
            .source_file = source_file,
            .start_line = line,
            .start_col = start_col,
            .end_line = line,
            .end_col = end_col,
            .test_type = harness::TestKind::unit,
            .function = function,
        });
    }
    return table;
}

}  // namespace workload
