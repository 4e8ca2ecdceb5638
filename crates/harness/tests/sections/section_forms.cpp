// Sections in each form of test, each pass saying what it runs, so that the
// black-box tests see every innermost section run once, after the setup and
// before the teardown, also after a failure in one of them.
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "harness/checks.hpp"
#include "harness/test.hpp"

namespace {

void say(std::string_view step) { std::cout << step << '\n'; }

const int quantities[] = {1, 2};

class Shelf {
public:
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;
    Shelf(Shelf&&) = delete;
    Shelf& operator=(Shelf&&) = delete;

protected:
    Shelf() { say("setup"); }
    ~Shelf() { say("teardown"); }

    int items = 0;
};

}  // namespace

HARNESS_TEST_ROWS(restocks, quantities)(const int& quantity) {
    say("restock " + std::to_string(quantity));
    SECTION("shelf") { say("shelf"); }
    SECTION("store room") { say("store room"); }
}

HARNESS_TEST_FIXTURE(Shelf, shelf_fills) {
    SECTION("to the top") {
        say("to the top");
        items = 10;
        SECTION("and sells one") {
            say("and sells one");
            CHECK_EQ(items - 1, 8);
            say("not reached");
        }
        SECTION("and sells none") { say("and sells none"); }
    }
    for (const char* colour : {"red", "blue"}) {
        SECTION(std::string(colour) + " labels") { say(colour); }
    }
}

HARNESS_TEST(stock_counts) {
    SECTION("after a delivery") { throw std::runtime_error("the delivery note is unreadable"); }
    SECTION("after a return") { say("after a return"); }
}
