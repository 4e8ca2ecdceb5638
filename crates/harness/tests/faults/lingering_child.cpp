#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/unit_test_row.hpp"

// A run that goes on after exit() in a test, where the next test forks a child
// that outlives the run, holding what the child inherited: the run ends when
// its tests have, not when the child does.
namespace {

// Exiting while other tests may run is what this test is for.
void a_exits() { std::exit(3); }  // NOLINT(concurrency-mt-unsafe)

void b_leaves_a_child() {
    if (::fork() == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        ::_exit(0);
    }
}

void c_passes() {}

const harness::TestDescriptor tests[] = {
    unit_test<a_exits>("a_exits"),
    unit_test<b_leaves_a_child>("b_leaves_a_child"),
    unit_test<c_passes>("c_passes"),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
