#include <vector>

#include "harness/checks.hpp"
#include "harness/test.hpp"

namespace {

std::vector<int> totals() { return {3, 4}; }

}  // namespace

HARNESS_TEST(totals_add_up, harness::kind(harness::TestKind::unit)) {
    const harness::Checked sums{totals()};  // reads by index are checked against the size
    CHECK_EQ(sums[0] + sums[1], 7);         // a failure shows both values
}

HARNESS_TEST(totals_stop_at_their_end, harness::should_fail("index out of bounds")) {
    const harness::Checked sums{totals()};
    CHECK_EQ(sums[2], 0);  // fails, as the test expects
}
