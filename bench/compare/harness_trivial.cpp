#include <cstddef>
#include <string>
#include <vector>

#include "harness/run.hpp"
#include "workload.hpp"

namespace {

// Where the descriptors point.
constexpr std::size_t body_line = __LINE__ + 1;
void trivial() {}

}  // namespace

int main() {
    const std::size_t count = workload::count_from("BENCH_TESTS", 10'000);
    const std::string source_file = harness::source_path();
    std::vector<harness::TestDescriptor> table;
    table.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        table.push_back(harness::TestDescriptor{
            .name = workload::numbered("trivial_", i),
            .source_file = source_file,
            .start_line = body_line,
            .start_col = 6,
            .end_line = body_line,
            .end_col = 13,
            .test_type = harness::TestKind::unit,
            .function = harness::test_function<trivial>,
        });
    }
    return harness::run_registered_tests(table);
}
