// One test that prints a large output and fails, so that every report format
// carries the output whole: for measuring the reports' time and memory.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "harness/checks.hpp"
#include "harness/run.hpp"

namespace {

// Lines rich in what the formats must escape or split.
void prints_large_output() {
    const char* mebibytes = std::getenv("LOAD_OUTPUT_MIB");  // NOLINT(concurrency-mt-unsafe): nothing sets variables
    const long count = mebibytes != nullptr ? std::strtol(mebibytes, nullptr, 10) : 100;
    const std::string line = "line with \"quotes\", ]]> and <? markers\tand a tab\n";
    std::string block;
    constexpr std::size_t mebibyte = std::size_t{1024} * 1024;
    while (block.size() < mebibyte) block += line;
    block.resize(mebibyte);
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
