/*
 * Registers empty doctest tests at run time, so that the run's cost is the harness's own.
 */
#define DOCTEST_CONFIG_IMPLEMENT
#include "doctest_table.hpp"

#include <string>
#include <vector>

#include "workload.hpp"

namespace {

void trivial() {}

}  // namespace

int main(int argc, char** argv) {
    // Must stay alive until run() returns.
    const std::vector<std::string> names =
        workload::register_doctest_tests("trivial_", workload::count_from("BENCH_TESTS", 10'000), &trivial);
    return doctest::Context(argc, argv).run();
}
