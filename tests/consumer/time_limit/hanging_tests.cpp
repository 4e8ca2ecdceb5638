#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "harness/checks.hpp"
#include "harness/test.hpp"

// A test that never ends, under CTest's TIMEOUT, beside one that reads the
// variable that the discovery's PROPERTIES set.
HARNESS_TEST(hangs) { std::this_thread::sleep_for(std::chrono::minutes(10)); }

HARNESS_TEST(keeps_its_environment) {
    const char* setting = std::getenv("CONSUMER_SETTING");  // NOLINT(concurrency-mt-unsafe): nothing sets it
    CHECK(setting != nullptr);
    CHECK_EQ(std::string_view(setting), "kept");
}
