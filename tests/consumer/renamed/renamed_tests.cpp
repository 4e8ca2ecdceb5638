#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"

// One passing test, whose name the build gives.
namespace {

void passes() {}

}  // namespace

int main() {
    static const harness::TestDescriptor tests[] = {
        {.name = CONSUMER_RENAMED_TEST,
         .test_type = harness::TestKind::unit,
         .function = harness::test_function<passes>},
    };
    return harness::run_registered_tests(tests);
}
