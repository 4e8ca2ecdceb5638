/*
 * Runs a table of descriptors that share one empty body, so that the run's cost is the harness's
 * own.
 */
#include <cstddef>
#include <vector>

#include "harness/run.hpp"
#include "harness_table.hpp"
#include "workload.hpp"

namespace {

// Where the descriptors point.
constexpr std::size_t body_line = __LINE__ + 1;
void trivial() {}

}  // namespace

int main() {
    const std::size_t count = workload::count_from("BENCH_TESTS", 10'000);
    // Columns 6 to 13 span the seven letters of `trivial`, end exclusive.
    const std::vector<harness::TestDescriptor> table = workload::numbered_tests(
        "trivial_", count, harness::test_function<trivial>, harness::source_path(), body_line, 6, 13);
    return harness::run_registered_tests(table);
}
