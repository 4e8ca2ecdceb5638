#include <cstdio>
#include <cstdlib>

#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/unit_test_row.hpp"

// Tests that write through C stdio, whose buffer holds what has no line end
// until something flushes it: the test's end, the report, or the run's.
namespace {

void prints_through_stdio() {
    (void)std::printf("printf line\n");
    (void)std::puts("puts line");
    (void)std::fprintf(stderr, "stderr line\n");
    (void)std::printf("printf without a line end");
}

void passes_quietly() {}

// Exiting stops the run, which is what this test is for.
void prints_then_exits() {
    (void)std::printf("printf without a line end, then exit");
    std::exit(0);  // NOLINT(concurrency-mt-unsafe)
}

void prints_then_crashes() {
    (void)std::printf("printf without a line end, then a crash");
    // Read at run time, so that the compiler cannot see the write is to null.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

const harness::TestDescriptor tests[] = {
    unit_test<prints_through_stdio>("prints_through_stdio"),
    unit_test<passes_quietly>("passes_quietly"),
    unit_test<prints_then_exits>("prints_then_exits"),
    unit_test<prints_then_crashes>("prints_then_crashes"),
};

}  // namespace

int main() {
    // Still in C stdio's buffer when the run starts, as standard output is a
    // pipe. Without a line end, which Windows would write as "\r\n" before the
    // harness sets the stream to raw bytes.
    (void)std::printf("printed before the run");
    return harness::run_registered_tests(tests);
}
