/*
 * Runs the CPU-burning workload through a table of descriptors that share one body, once the
 * iteration count is set.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "harness/run.hpp"
#include "harness_table.hpp"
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
    // Columns 6 to 11 span `burns` after `void `, the end being one past the name.
    const std::vector<harness::TestDescriptor> table = workload::numbered_tests(
        "burn_", count, harness::test_function<burns>, harness::source_path(), body_line, 6, 11);
    return harness::run_registered_tests(table);
}
