#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "harness/run.hpp"
#include "workload.hpp"

namespace {

std::uint64_t iterations = 0;

// Where the descriptors point.
constexpr std::size_t body_line = __LINE__ + 1;
void burns() { workload::burn(iterations); }

}  // namespace

int main() {
    iterations = workload::burn_iterations();
    const std::size_t count = workload::count_from("BENCH_BURN_TESTS", 240);
    const std::string source_file = harness::source_path();
    std::vector<harness::TestDescriptor> table;
    table.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        table.push_back(harness::TestDescriptor{
            .name = workload::numbered("burn_", i),
            .source_file = source_file,
            .start_line = body_line,
            .start_col = 6,
            .end_line = body_line,
            .end_col = 11,
            .test_type = harness::TestKind::unit,
            .function = harness::test_function<burns>,
        });
    }
    return harness::run_registered_tests(table);
}
