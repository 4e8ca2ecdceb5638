#include <chrono>
#include <cstdlib>
#include <thread>

#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/unit_test_row.hpp"

// Tests that a time limit of one second leaves running, and that end or exit
// while the next test runs: neither costs that test anything.
namespace {

using namespace std::chrono_literals;

void a_times_out_then_ends() { std::this_thread::sleep_for(1500ms); }

void b_runs_a_while() { std::this_thread::sleep_for(800ms); }

void c_times_out_then_exits() {
    std::this_thread::sleep_for(1500ms);
    // Exiting while another test runs is what this test is for.
    std::exit(4);  // NOLINT(concurrency-mt-unsafe)
}

void d_runs_a_while() { std::this_thread::sleep_for(800ms); }

void e_passes() {}

const harness::TestDescriptor tests[] = {
    unit_test<a_times_out_then_ends>("a_times_out_then_ends"),
    unit_test<b_runs_a_while>("b_runs_a_while"),
    unit_test<c_times_out_then_exits>("c_times_out_then_exits"),
    unit_test<d_runs_a_while>("d_runs_a_while"),
    unit_test<e_passes>("e_passes"),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
