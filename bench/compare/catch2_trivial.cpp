/*
 * Registers empty Catch2 tests at run time, so that the run's cost is the harness's own.
 */
#define CATCH_CONFIG_RUNNER
#include "catch2_table.hpp"

#include <string>
#include <vector>

#include "workload.hpp"

namespace {

void trivial() {}

}  // namespace

int main(int argc, char** argv) {
    // Must stay alive until run() returns.
    const std::vector<std::string> names =
        workload::register_catch2_tests("trivial_", workload::count_from("BENCH_TESTS", 10'000), &trivial);
    return Catch::Session().run(argc, argv);
}
