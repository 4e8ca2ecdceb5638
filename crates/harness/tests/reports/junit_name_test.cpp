/*
 * Checks with one table how junit_name divides a test's name into a class and a case name for each
 * kind of test.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "reports/junit_report.hpp"

namespace {

using harness::TestKind;

// For unit and unknown tests the split falls at the last `::` outside angle brackets: in
// `money::sizes<std::map<std::string, int>>` the separators inside the type are passed over, so
// the class is `money`. When no separator is left, as in `sizes<std::string>`, the kind's own name
// becomes the class and the name stays whole.
TEST(JunitName, ClassesUnitAndUnknownTestsByTheirPathOutsideTheirTypes) {
    struct Case {
        std::string_view name;
        TestKind kind;
        std::string_view class_name;
        std::string_view case_name;
    };
    const Case cases[] = {
        {"plain", TestKind::unit, "unit", "plain"},
        {"plain", TestKind::unknown, "unknown", "plain"},
        {"money::parse::accepts_cents", TestKind::unit, "money::parse", "accepts_cents"},
        {"money::parses::12.34 EUR", TestKind::unknown, "money::parses", "12.34 EUR"},
        {"sizes<std::string>", TestKind::unit, "unit", "sizes<std::string>"},
        {"money::sizes<std::map<std::string, int>>", TestKind::unknown, "money", "sizes<std::map<std::string, int>>"},
        // Integration and doc tests are classed by their kind, whatever their name.
        {"money::parse::accepts_cents", TestKind::integration, "integration", "money::parse::accepts_cents"},
        {"money::sizes<int>", TestKind::doc, "doc", "money::sizes<int>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const harness::JunitName name = harness::junit_name({.name = std::string(c.name), .test_type = c.kind});
        EXPECT_EQ(name.class_name, c.class_name);
        EXPECT_EQ(name.case_name, c.case_name);
    }
}

}  // namespace
