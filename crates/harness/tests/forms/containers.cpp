#include <deque>
#include <list>
#include <map>
#include <vector>

#include "harness/checks.hpp"
#include "harness/test.hpp"

namespace containers {

// One test per type, named after the type as the list writes it.
HARNESS_TEST_TYPES(keep_their_order, (std::vector<int>, std::deque<int>, std::list<int>)) {
    TestType values{3, 1, 2};
    values.push_back(4);
    CHECK_EQ(values, (TestType{3, 1, 2, 4}));
}

HARNESS_TEST_TYPES(start_empty, (std::vector<int>, std::map<int, long>), harness::kind(harness::TestKind::unit)) {
    CHECK(TestType{}.empty());
}

}  // namespace containers
