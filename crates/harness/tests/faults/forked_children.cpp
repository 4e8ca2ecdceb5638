#include <csignal>
#include <cstdlib>
#include <exception>

#include "harness/checks.hpp"
#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/test_platform.hpp"
#include "support/unit_test_row.hpp"

// Tests whose forked children end as any program may: each child ends as it
// would without the harness, and the test that waits for it goes on.
namespace {

// The child is alone in its process.
void exit_three() { std::exit(3); }  // NOLINT(concurrency-mt-unsafe)

void crash() {
    // Read at run time, so that the compiler cannot see the write is to null.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

void child_exits() {
    const ForkedChildEnd end = end_of_forked_child(exit_three);
    CHECK_FALSE(end.by_signal);
    CHECK_EQ(end.code, 3);
}

void child_aborts() {
    const ForkedChildEnd end = end_of_forked_child(std::abort);
    CHECK(end.by_signal);
    CHECK_EQ(end.code, SIGABRT);
}

void child_crashes() {
    const ForkedChildEnd end = end_of_forked_child(crash);
    CHECK(end.by_signal);
    CHECK_EQ(end.code, SIGSEGV);
}

void child_terminates() {
    const ForkedChildEnd end = end_of_forked_child(std::terminate);
    CHECK(end.by_signal);
    CHECK_EQ(end.code, SIGABRT);
}

const harness::TestDescriptor tests[] = {
    unit_test<child_exits>("child_exits"),
    unit_test<child_aborts>("child_aborts"),
    unit_test<child_crashes>("child_crashes"),
    unit_test<child_terminates>("child_terminates"),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
