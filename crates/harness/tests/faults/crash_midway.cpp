#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "harness/checks.hpp"
#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/unit_test_row.hpp"

// Two hundred tests, two of which crash midway: each crash costs only its test.
namespace {

constexpr std::size_t test_count = 200;
constexpr std::size_t segfaults = 50;
constexpr std::size_t aborts = 120;

template <std::size_t Number>
void body() {
    std::cout << "test " << Number << " ran\n";
    // What tells a fresh process which tests to run is not left for the
    // programs that its tests start.
    CHECK(std::getenv("HARNESS_CONTINUED_RUN") == nullptr);  // NOLINT(concurrency-mt-unsafe)
    if constexpr (Number == segfaults) {
        // Read at run time, so that the compiler cannot see the write is to null.
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    } else if constexpr (Number == aborts) {
        std::abort();
    }
}

std::string name_of(std::size_t number) {
    std::string digits = std::to_string(number);
    return "test_" + std::string(3 - digits.size(), '0') + digits;
}

template <std::size_t... Numbers>
std::vector<harness::TestDescriptor> table_of(std::index_sequence<Numbers...> /*numbers*/) {
    return {harness::TestDescriptor{.name = name_of(Numbers),
                                    .test_type = harness::TestKind::unit,
                                    .function = harness::test_function<body<Numbers>>}...};
}

}  // namespace

int main() {
    static const std::vector<harness::TestDescriptor> tests = table_of(std::make_index_sequence<test_count>{});
    return harness::run_registered_tests(tests);
}
