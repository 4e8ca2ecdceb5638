#include <chrono>
#include <cstdio>
#include <thread>

#include "harness/checks.hpp"
#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/unit_test_row.hpp"

// Tests that never end, between tests that do: with a time limit per test,
// each stuck one costs only itself.
namespace {

void a_passes() {}

void b_hangs() {
    (void)std::printf("before the hang\n");
    std::this_thread::sleep_for(std::chrono::minutes(10));
}

void c_fails() { CHECK_EQ(2, 3); }

// As a test blocked inside printf, say by a signal handler, does.
void d_holds_standard_output() {
#ifdef _WIN32
    _lock_file(stdout);
#else
    flockfile(stdout);
#endif
    std::this_thread::sleep_for(std::chrono::minutes(10));
}

void e_passes() {}

const harness::TestDescriptor tests[] = {
    unit_test<a_passes>("a_passes"), unit_test<b_hangs>("b_hangs"),
    unit_test<c_fails>("c_fails"),   unit_test<d_holds_standard_output>("d_holds_standard_output"),
    unit_test<e_passes>("e_passes"),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
