/*
 * Registers empty GoogleTest tests in a loop, so that the run's cost is the harness's own.
 */
#include <gtest/gtest.h>

#include <string>

#include "workload.hpp"

namespace {

class Trivial : public testing::Test {
public:
    void TestBody() override {}
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::size_t count = workload::count_from("BENCH_TESTS", 10'000);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = workload::numbered("trivial_", i);
        // Registration must precede RUN_ALL_TESTS; each name may die with its pass, as GoogleTest
        // copies it.
        testing::RegisterTest("Trivial", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              []() -> Trivial* { return new Trivial; });
    }
    return RUN_ALL_TESTS();
}
