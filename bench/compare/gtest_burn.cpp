/*
 * Runs the CPU-burning workload as GoogleTest tests registered in a loop, after the iteration
 * count they share has been set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "workload.hpp"

namespace {

std::uint64_t iterations = 0;

class Burn : public testing::Test {
public:
    void TestBody() override { workload::burn(iterations); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    iterations = workload::burn_iterations();
    const std::size_t count = workload::count_from("BENCH_BURN_TESTS", 240);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = workload::numbered("burn_", i);
        // The factory returns Burn* because GoogleTest takes the fixture class from that type; the
        // name is copied.
        testing::RegisterTest("Burn", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              []() -> Burn* { return new Burn; });
    }
    return RUN_ALL_TESTS();
}
