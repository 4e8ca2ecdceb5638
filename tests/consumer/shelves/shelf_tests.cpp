#include <string>
#include <type_traits>

#include "harness/checks.hpp"
#include "harness/test.hpp"
#include "shelf.hpp"

namespace {

template <class Item>
Item item(int number) {
    if constexpr (std::is_same_v<Item, std::string>) {
        return "item " + std::to_string(number);
    } else {
        return static_cast<Item>(number);
    }
}

}  // namespace

namespace shelves::stocking {

// One test per type, each named after its type: shelves::stocking::keeps_its_order<int> and so on.
HARNESS_TEST_TYPES(keeps_its_order, (int, double, std::string)) {
    Shelf<TestType> shelf{2};  // made afresh before each innermost section
    CHECK(shelf.put(item<TestType>(1)));
    CHECK(shelf.put(item<TestType>(2)));
    SECTION("taking") {
        CHECK_EQ(shelf.take(), item<TestType>(1));
        SECTION("all") {
            CHECK_EQ(shelf.take(), item<TestType>(2));
            CHECK_FALSE(shelf.take());
        }
        SECTION("then putting") {
            CHECK(shelf.put(item<TestType>(3)));
            CHECK_EQ(shelf.take(), item<TestType>(2));
        }
    }
    SECTION("when full") {
        CHECK(shelf.full());
        CHECK_FALSE(shelf.put(item<TestType>(3)));
        CHECK(shelf.count() == 2);
    }
}

HARNESS_TEST(starts_empty) { CHECK_EQ(Shelf<int>{3}.count(), 0U); }

}  // namespace shelves::stocking

namespace shelves::selling {

// A test of the same name in another namespace is a test of its own.
HARNESS_TEST(starts_empty) { CHECK_FALSE(Shelf<std::string>{1}.take()); }

// The failure names the sections it happened in, which the test expects.
HARNESS_TEST(names_the_section_of_a_failure, harness::should_fail("with: section \"past the last item\"")) {
    Shelf<int> shelf{1};
    CHECK(shelf.put(7));
    SECTION("the last item") { CHECK_EQ(shelf.take(), 7); }
    SECTION("past the last item") {
        CHECK(shelf.take());
        CHECK(shelf.take());  // fails: the shelf is empty
    }
}

}  // namespace shelves::selling
