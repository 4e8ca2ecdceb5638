// One test that prints a large output and fails, so that every report format
// carries the output whole: for measuring the reports' time and memory.
#include <iostream>
#include <string>
#include <vector>

#include "harness/checks.hpp"
#include "harness/run.hpp"
#include "load/large_output.hpp"

namespace {

// Lines rich in what the formats must escape or split.
void prints_large_output() {
    const long count = load::output_mebibytes();
    const std::string block = load::output_block();
    for (long i = 0; i < count; ++i) std::cout << block;
    CHECK_EQ(count, 0);
}

}  // namespace

int main() {
    const std::vector<harness::TestDescriptor> table{{
        .name = "prints_large_output",
        .source_file = harness::source_path(),
        .test_type = harness::TestKind::integration,
        .function = harness::test_function<prints_large_output>,
    }};
    return harness::run_registered_tests(table);
}
