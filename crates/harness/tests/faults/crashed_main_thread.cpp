#include <chrono>
#include <thread>

#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/test_platform.hpp"

// A test that crashes the thread that would write the report.
namespace {

void crashes_the_main_thread() {
    crash_main_thread();
    std::this_thread::sleep_for(std::chrono::minutes(1));
}

const harness::TestDescriptor tests[] = {
    {.name = "crashes_the_main_thread", .function = harness::test_function<crashes_the_main_thread>},
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
