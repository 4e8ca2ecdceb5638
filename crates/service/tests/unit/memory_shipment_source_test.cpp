/*
 * Specifies the in-memory shipment source: lookups by customer, by order and by tag. Key lookups
 * are exact to the byte and return the list filed under the key, whereas tag lookups scan the
 * records and ignore ASCII case. Most tests fill the public members directly and then query
 * through a ShipmentSource reference, so they exercise the interface that other code is written
 * against. Returned lists are copies, so callers may change them freely.
 */
#include "service/shopify_sync/memory_shipment_source.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>
#include "test_support.hpp"

namespace {

using namespace std::string_view_literals;
using service::none;
using service::some;
using service::shopify_sync::MemoryShipmentSource;
using service::shopify_sync::ShipmentSource;
using service::shopify_sync::ShopifyFulfillment;
using service::shopify_sync::ShopifyOrder;
using service::shopify_sync::TaggedRecord;
using service::shopify_sync::TrackingRecord;

// Serves both fulfillments and tracking records, which each carry an order_id, and reduces a list
// to ids that can be compared in one check.
template <class Record>
std::vector<std::string> order_ids(const std::vector<Record>& records) {
    std::vector<std::string> ids;
    for (const Record& record : records) ids.push_back(record.order_id);
    return ids;
}

std::vector<std::string> ids(const std::vector<ShopifyOrder>& orders) {
    std::vector<std::string> result;
    for (const ShopifyOrder& order : orders) result.push_back(order.id);
    return result;
}

// The tests use text_1 as a record's name, so the expected results of a tag query can be written
// as a list of names.
std::vector<std::string> names(const std::vector<TaggedRecord>& records) {
    std::vector<std::string> result;
    for (const TaggedRecord& record : records) result.push_back(record.text_1);
    return result;
}

TaggedRecord tagged(std::string name, std::vector<std::string> tags) {
    TaggedRecord record;
    record.text_1 = std::move(name);
    record.tags = std::move(tags);
    return record;
}

// An unknown key is an ordinary case that gives an empty list, not an error. The empty string is
// tried as a key as well.
TEST(MemoryShipmentSource, EmptySourceAnswersEveryQueryWithAnEmptyList) {
    const MemoryShipmentSource memory;
    const ShipmentSource& source = memory;
    for (const std::string_view key : {""sv, "c1"sv, "o1"sv, "vip"sv}) {
        SCOPED_TRACE(testing::PrintToString(std::string(key)));
        EXPECT_TRUE(source.orders_for_customer(key).empty());
        EXPECT_TRUE(source.fulfillments_for_order(key).empty());
        EXPECT_TRUE(source.tracking_for_order(key).empty());
        EXPECT_TRUE(source.records_with_tag(key).empty());
    }
}

TEST(MemoryShipmentSource, KeysMatchOnlyByteForByte) {
    MemoryShipmentSource memory;
    memory.orders_by_customer["c1"] = {ShopifyOrder{.id = "o-c1", .customer_id = "c1", .extra_values = {}}};
    // The empty string is a key like any other: it finds this entry and does not stand for a
    // missing customer.
    memory.orders_by_customer[""] = {ShopifyOrder{.id = "o-empty", .customer_id = "", .extra_values = {}}};
    const ShipmentSource& source = memory;

    // The near misses cover case, blanks on either side, a shorter key and a longer one. The last
    // key needs the sv suffix: it keeps the embedded NUL and so has three characters, while a
    // plain literal would be cut at the NUL and match "c1".
    const std::vector<std::pair<std::string_view, std::vector<std::string>>> cases{
        {"c1", {"o-c1"}}, {"", {"o-empty"}}, {"C1", {}},  {" c1", {}},
        {"c1 ", {}},      {"c", {}},         {"c10", {}}, {"c1\0"sv, {}},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(key)));
        EXPECT_EQ(ids(source.orders_for_customer(key)), expected);
    }
}

// Order "o2" is stored before "o1" and must come back first, which rules out sorting by id. The
// optional status is "" in one fulfillment and none in the other, and the two must stay distinct.
TEST(MemoryShipmentSource, ListsComeBackWholeInStoredOrder) {
    const MemoryShipmentSource memory(
        {{"c1",
          {ShopifyOrder{.id = "o2", .customer_id = "c1", .extra_values = {"gift", "rush"}},
           ShopifyOrder{.id = "o1", .customer_id = "c1", .extra_values = {}}}}},
        {{"o1",
          {ShopifyFulfillment{
               .order_id = "o1", .status = "fulfilled", .secondary_status = some(""), .extra_values = {"x"}},
           ShopifyFulfillment{.order_id = "o1", .status = "delivered", .secondary_status = none, .extra_values = {}}}}},
        {{"o1",
          {TrackingRecord{.order_id = "o1", .status = "in_transit"},
           TrackingRecord{.order_id = "o1", .status = "label_created"}}}},
        {});
    const ShipmentSource& source = memory;

    const std::vector<ShopifyOrder> orders = source.orders_for_customer("c1");
    // This stops the test on a wrong count or order, so the indexing below is within range.
    ASSERT_EQ(ids(orders), (std::vector<std::string>{"o2", "o1"}));
    EXPECT_EQ(orders[0].customer_id, "c1");
    EXPECT_EQ(orders[0].extra_values, (std::vector<std::string>{"gift", "rush"}));

    const std::vector<ShopifyFulfillment> fulfillments = source.fulfillments_for_order("o1");
    ASSERT_EQ(fulfillments.size(), 2U);
    EXPECT_EQ(fulfillments[0].status, "fulfilled");
    EXPECT_EQ(fulfillments[0].secondary_status, some(""));
    EXPECT_EQ(fulfillments[0].extra_values, std::vector<std::string>{"x"});
    EXPECT_EQ(fulfillments[1].status, "delivered");
    EXPECT_EQ(fulfillments[1].secondary_status, none);

    const std::vector<TrackingRecord> tracking = source.tracking_for_order("o1");
    ASSERT_EQ(tracking.size(), 2U);
    EXPECT_EQ(tracking[0].status, "in_transit");
    EXPECT_EQ(tracking[1].status, "label_created");

    // Order "o2" exists but has nothing filed under its id, which gives empty lists just as an
    // unknown order would.
    EXPECT_TRUE(source.fulfillments_for_order("o2").empty());
    EXPECT_TRUE(source.tracking_for_order("o2").empty());
}

// The ids inside the records contradict their map keys on purpose. The fulfillment filed under
// "o1" says "o9", yet only the query for "o1" finds it. Whoever fills the maps is therefore
// responsible for filing records under the right key.
TEST(MemoryShipmentSource, RecordsAreFoundByTheKeyTheyAreFiledUnderNotByTheirOwnIds) {
    MemoryShipmentSource memory;
    memory.orders_by_customer["c1"] = {ShopifyOrder{.id = "o1", .customer_id = "someone-else", .extra_values = {}}};
    memory.fulfillments_by_order["o1"] = {
        ShopifyFulfillment{.order_id = "o9", .status = "delivered", .secondary_status = none, .extra_values = {}}};
    memory.tracking_by_order["o1"] = {TrackingRecord{.order_id = "o9", .status = "delivered"}};
    const ShipmentSource& source = memory;

    EXPECT_EQ(ids(source.orders_for_customer("c1")), std::vector<std::string>{"o1"});
    EXPECT_TRUE(source.orders_for_customer("someone-else").empty());
    EXPECT_EQ(order_ids(source.fulfillments_for_order("o1")), std::vector<std::string>{"o9"});
    EXPECT_TRUE(source.fulfillments_for_order("o9").empty());
    EXPECT_EQ(order_ids(source.tracking_for_order("o1")), std::vector<std::string>{"o9"});
    EXPECT_TRUE(source.tracking_for_order("o9").empty());
}

TEST(MemoryShipmentSource, ChangingAReturnedListLeavesTheSourceAsItWas) {
    MemoryShipmentSource memory;
    memory.orders_by_customer["c1"] = {ShopifyOrder{.id = "o1", .customer_id = "c1", .extra_values = {"a"}},
                                       ShopifyOrder{.id = "o2", .customer_id = "c1", .extra_values = {}}};
    memory.fulfillments_by_order["o1"] = {
        ShopifyFulfillment{.order_id = "o1", .status = "fulfilled", .secondary_status = none, .extra_values = {}}};
    memory.tracking_by_order["o1"] = {TrackingRecord{.order_id = "o1", .status = "in_transit"}};
    memory.tagged_records = {tagged("first", {"vip"})};
    const ShipmentSource& source = memory;

    // Each kind of list is altered in its own way: elements are edited, nested lists are cleared
    // or changed, and whole lists are emptied. None of it may reach the stored data.
    std::vector<ShopifyOrder> orders = source.orders_for_customer("c1");
    orders[0].id = "changed";
    orders[0].extra_values.clear();
    orders.pop_back();
    orders.clear();
    std::vector<ShopifyFulfillment> fulfillments = source.fulfillments_for_order("o1");
    fulfillments[0].status = "changed";
    std::vector<TrackingRecord> tracking = source.tracking_for_order("o1");
    tracking[0].status = "changed";
    std::vector<TaggedRecord> records = source.records_with_tag("vip");
    records[0].tags[0] = "changed";
    records.clear();

    // Asking again is what proves the point, since the answers must equal what was stored at the
    // start. The at(0) calls below throw on an empty list instead of reading past its end.
    const std::vector<ShopifyOrder> again = source.orders_for_customer("c1");
    EXPECT_EQ(ids(again), (std::vector<std::string>{"o1", "o2"}));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].extra_values, std::vector<std::string>{"a"});
    EXPECT_EQ(source.fulfillments_for_order("o1").at(0).status, "fulfilled");
    EXPECT_EQ(source.tracking_for_order("o1").at(0).status, "in_transit");
    EXPECT_EQ(names(source.records_with_tag("vip")), std::vector<std::string>{"first"});
}

// Holds a set of records that differ in how their tags relate to "vip". GoogleTest builds a new
// fixture for each test, so a record added in one test is not seen by another.
class RecordsWithTag : public testing::Test {
protected:
    RecordsWithTag() {
        memory_.tagged_records = {
            tagged("lower", {"vip"}),
            tagged("twice", {"vip", "vip"}),
            tagged("two-cases", {"VIP", "vip"}),
            tagged("later-tag", {"gift", "Vip"}),
            tagged("non-ascii", {"\xC3\x84pfel"}),  // \u00C4pfel
            tagged("empty-tag", {""}),
            tagged("no-tags", {}),
            tagged("near-misses", {"vi", "vipx", " vip", "vip "}),
        };
    }

    MemoryShipmentSource memory_;
    // Refers to memory_ itself, so records added to memory_ later are visible through it. It is
    // declared second because members are initialized in declaration order.
    const ShipmentSource& source_ = memory_;
};

TEST_F(RecordsWithTag, IgnoresAsciiCaseKeepsSourceOrderAndListsEachRecordOnce) {
    // The order is that of storage. The record "twice" carries the tag two times and "two-cases"
    // in two spellings, yet each is listed once.
    const std::vector<std::string> vip{"lower", "twice", "two-cases", "later-tag"};
    // A tag must match as a whole: "vi" finds only the record that has exactly that tag, and "v"
    // finds nothing. The empty tag finds the record tagged "", not the one without tags. Folding
    // stops at ASCII, so "PFEL" matches "pfel" while the bytes in front of it must be identical.
    const std::vector<std::pair<std::string_view, std::vector<std::string>>> cases{
        {"vip", vip},
        {"VIP", vip},
        {"vIp", vip},
        {"gift", {"later-tag"}},
        {"\xC3\x84pfel", {"non-ascii"}},
        {"\xC3\x84PFEL", {"non-ascii"}},
        {"\xC3\xA4pfel", {}},  // \u00E4 is not folded to or from \u00C4
        {"", {"empty-tag"}},
        {"vi", {"near-misses"}},
        {"v", {}},
        {"nothing", {}},
    };
    for (const auto& [tag, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(tag)));
        EXPECT_EQ(names(source_.records_with_tag(tag)), expected);
    }
}

TEST_F(RecordsWithTag, ReturnsFullCopiesWithTagsAsStored) {
    memory_.tagged_records.push_back(TaggedRecord{
        .text_1 = "full",
        .optional_text_1 = some("one"),
        .text_2 = "two",
        .text_3 = "three",
        .text_4 = "",
        .optional_text_2 = none,
        .optional_text_3 = some(""),
        .tags = {"Sale", "SALE"},
    });
    // Both "Sale" and "SALE" match this query, but the record still comes back once.
    const std::vector<TaggedRecord> found = source_.records_with_tag("sale");
    ASSERT_EQ(found.size(), 1U);
    const TaggedRecord& record = found[0];
    EXPECT_EQ(record.text_1, "full");
    EXPECT_EQ(record.optional_text_1, some("one"));
    EXPECT_EQ(record.text_2, "two");
    EXPECT_EQ(record.text_3, "three");
    EXPECT_EQ(record.text_4, "");
    EXPECT_EQ(record.optional_text_2, none);
    EXPECT_EQ(record.optional_text_3, some(""));
    // Case is ignored for the comparison only. The returned tags keep their stored spelling, and
    // the next check confirms that the stored record does too.
    EXPECT_EQ(record.tags, (std::vector<std::string>{"Sale", "SALE"}));
    EXPECT_EQ(memory_.tagged_records.back().tags, (std::vector<std::string>{"Sale", "SALE"}));
}

}  // namespace
