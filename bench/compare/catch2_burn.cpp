/*
 * Runs the CPU-burning workload as Catch2 tests registered at run time; the iteration count is
 * settled before the session starts, so calibration stays outside the tests.
 */
#define CATCH_CONFIG_RUNNER
#include "catch2_table.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "workload.hpp"

namespace {

std::uint64_t iterations = 0;

void burns() { workload::burn(iterations); }

}  // namespace

int main(int argc, char** argv) {
    iterations = workload::burn_iterations();
    const std::vector<std::string> names =
        workload::register_catch2_tests("burn_", workload::count_from("BENCH_BURN_TESTS", 240), &burns);
    return Catch::Session().run(argc, argv);
}
