#include <cstdlib>

#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/unit_test_row.hpp"

// A run that goes on in a fresh process after exit() in a test, where that
// process then dies at once, as a process killed from outside would. Run on
// one thread, so that the second test runs only in the fresh process.
namespace {

// Exiting while other tests may run is what this test is for.
void a_exits() { std::exit(3); }  // NOLINT(concurrency-mt-unsafe)

void b_dies_in_fresh_process() { std::_Exit(9); }

void c_passes() {}

const harness::TestDescriptor tests[] = {
    unit_test<a_exits>("a_exits"),
    unit_test<b_dies_in_fresh_process>("b_dies_in_fresh_process"),
    unit_test<c_passes>("c_passes"),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
