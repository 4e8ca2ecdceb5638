// A condition and a checked expression written over several lines, each
// quoted as one line. The third of the fixture's embedded files, whose checks
// quote their own file's text.
#include <string>
#include <vector>

#include "harness/checks.hpp"
#include "harness/test.hpp"

HARNESS_TEST(multiline_conditions) {
    const std::vector<std::string> carriers{"post", "courier"};
    EXPECT(carriers.size() == 3 ||  // a third joins later
           carriers.empty());
    CHECK_NOTHROW(std::stoi(  // a carrier's name is no number
        carriers.front()));
}
