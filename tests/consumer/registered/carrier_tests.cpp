#include <string>

#include "harness/checks.hpp"
#include "harness/test.hpp"

HARNESS_TEST(carrier_codes_are_short) {
    const std::string code = "UPS";
    CHECK(code.size() <= 4);  // a failure quotes the condition and shows both sides
}

HARNESS_TEST(carrier_api, harness::ignored("needs the carrier's sandbox"),
             harness::kind(harness::TestKind::integration)) {}
