/*
 * Specifies how a customer's records are reduced to one order id, one fulfillment label and one
 * tracking label. The order with the greatest id is chosen first, and its fulfillments and then
 * its tracking are queried by that id. The two labels follow different rules: for fulfillments the
 * strongest status in the list wins, for tracking the last record alone decides. The tests use
 * plain in-memory data where only the result matters, and a recording source where the queries and
 * their order matter too.
 */
#include "service/shopify_sync/shipment_truth.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/shopify_sync/memory_shipment_source.hpp"
#include "test_support.hpp"

namespace {

using service_test::CaseName;

using service::none;
using service::OptionalText;
using service::some;
using service::shopify_sync::fulfillment_status_label;
using service::shopify_sync::MemoryShipmentSource;
using service::shopify_sync::normalize_shipment_truth;
using service::shopify_sync::ShipmentSource;
using service::shopify_sync::ShipmentTruth;
using service::shopify_sync::ShopifyFulfillment;
using service::shopify_sync::ShopifyOrder;
using service::shopify_sync::TaggedRecord;
using service::shopify_sync::TrackingRecord;

using Call = std::pair<std::string, std::string>;  // query, key

// Answers from in-memory data and remembers every query it was asked.
class RecordingSource final : public ShipmentSource {
public:
    MemoryShipmentSource data;
    // Mutable because the query methods are const in the interface but still have to log here. The
    // log keeps the order of the calls, so a test can compare the whole sequence.
    mutable std::vector<Call> calls;

    // Logs before answering, as the other overrides do, so a query that finds nothing is recorded
    // too. The key is copied into a string, since the view may not outlive the call.
    std::vector<ShopifyOrder> orders_for_customer(std::string_view customer_id) const override {
        calls.emplace_back("orders", customer_id);
        return data.orders_for_customer(customer_id);
    }
    std::vector<ShopifyFulfillment> fulfillments_for_order(std::string_view order_id) const override {
        calls.emplace_back("fulfillments", order_id);
        return data.fulfillments_for_order(order_id);
    }
    std::vector<TrackingRecord> tracking_for_order(std::string_view order_id) const override {
        calls.emplace_back("tracking", order_id);
        return data.tracking_for_order(order_id);
    }
    std::vector<TaggedRecord> records_with_tag(std::string_view tag) const override {
        calls.emplace_back("tag", tag);
        return data.records_with_tag(tag);
    }
};

// The customer id defaults to "c1", the customer that most tests ask for.
ShopifyOrder order(std::string id, std::string customer_id = "c1") {
    return ShopifyOrder{.id = std::move(id), .customer_id = std::move(customer_id), .extra_values = {}};
}

// Makes one fulfillment per status, in the given order, all for the same order. An empty status
// list gives an empty result.
std::vector<ShopifyFulfillment> fulfillments(const std::string& order_id, const std::vector<std::string>& statuses) {
    std::vector<ShopifyFulfillment> result;
    for (const std::string& status : statuses) {
        result.push_back(
            ShopifyFulfillment{.order_id = order_id, .status = status, .secondary_status = none, .extra_values = {}});
    }
    return result;
}

std::vector<TrackingRecord> tracking(const std::string& order_id, const std::vector<std::string>& statuses) {
    std::vector<TrackingRecord> result;
    for (const std::string& status : statuses) result.push_back(TrackingRecord{.order_id = order_id, .status = status});
    return result;
}

// Checks all three fields each time, so a test that expects none also proves that nothing was
// filled in by mistake.
void expect_truth(const ShipmentTruth& truth, const OptionalText& order_id, const OptionalText& fulfillment_status,
                  const OptionalText& tracking_status) {
    EXPECT_EQ(truth.order_id, order_id);
    EXPECT_EQ(truth.fulfillment_status, fulfillment_status);
    EXPECT_EQ(truth.tracking_status, tracking_status);
}

// The two statuses differ, so a label taken from the wrong list would not match.
TEST(NormalizeShipmentTruth, TakesEachLabelFromItsOwnRecords) {
    MemoryShipmentSource memory;
    memory.orders_by_customer["c1"] = {order("o1")};
    memory.fulfillments_by_order["o1"] = fulfillments("o1", {"in_transit"});
    memory.tracking_by_order["o1"] = tracking("o1", {"delivered"});
    expect_truth(normalize_shipment_truth(memory, "c1"), some("o1"), some("In Transit"), some("Delivered"));
}

// The records belong to customer "c2", so the query for "c1" finds no orders. The exact call list
// shows that the work stops after that first query, without a lookup under some empty order id.
TEST(NormalizeShipmentTruth, CustomerWithoutOrdersGetsNothingAndNoFurtherQueries) {
    RecordingSource source;
    source.data.orders_by_customer["c2"] = {order("o1", "c2")};
    source.data.fulfillments_by_order["o1"] = fulfillments("o1", {"delivered"});
    source.data.tracking_by_order["o1"] = tracking("o1", {"delivered"});
    expect_truth(normalize_shipment_truth(source, "c1"), none, none, none);
    EXPECT_EQ(source.calls, std::vector<Call>{Call("orders", "c1")});
}

// The order ids in the sequence the source returns them, and the one that must be chosen.
struct ChoiceCase {
    const char* name;
    std::vector<std::string> order_ids;  // as the source returns them
    std::string chosen;

    friend void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }
};

class NormalizeShipmentTruthChoice : public testing::TestWithParam<ChoiceCase> {};

// The chosen order alone gets "fulfilled" and "label_created", which give "Shipped" and "Packing".
// All others say "delivered", so picking the wrong order changes both labels.
TEST_P(NormalizeShipmentTruthChoice, QueriesFulfillmentsThenTrackingOfTheOrderWithTheGreatestId) {
    const ChoiceCase& c = GetParam();
    RecordingSource source;
    for (const std::string& id : c.order_ids) source.data.orders_by_customer["c1"].push_back(order(id));
    // A repeated id, as in the EqualIds case, assigns the same values to the same key again, so it
    // does no harm.
    for (const std::string& id : c.order_ids) {
        source.data.fulfillments_by_order[id] = fulfillments(id, {id == c.chosen ? "fulfilled" : "delivered"});
        source.data.tracking_by_order[id] = tracking(id, {id == c.chosen ? "label_created" : "delivered"});
    }

    expect_truth(normalize_shipment_truth(source, "c1"), some(c.chosen), some("Shipped"), some("Packing"));
    // The full sequence must match: one query for the orders, then fulfillments before tracking,
    // and no query for an order that was not chosen.
    EXPECT_EQ(source.calls, (std::vector<Call>{{"orders", "c1"}, {"fulfillments", c.chosen}, {"tracking", c.chosen}}));
}

// Ids are compared as text, byte by byte. "o9" beats "o10" because '9' is greater than '1' at the
// second character, and "o10" beats "o1" because a prefix sorts first. Bytes count as unsigned:
// 0xC3 is 195 and beats 'z', which is 122, whereas as a signed char it would be negative and lose.
// An empty id is still a valid choice when it is the only one.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeShipmentTruthChoice,
                         testing::Values(ChoiceCase{"SingleOrder", {"o1"}, "o1"},
                                         ChoiceCase{"GreatestIdWhereverItComes", {"b", "c", "a"}, "c"},
                                         ChoiceCase{"IdsCompareAsTextNotNumbers", {"o9", "o10"}, "o9"},
                                         ChoiceCase{"IdsCompareAsTextInEitherOrder", {"o10", "o9"}, "o9"},
                                         ChoiceCase{"PrefixLosesToTheLongerId", {"o10", "o1"}, "o10"},
                                         ChoiceCase{"PrefixLosesInEitherOrder", {"o1", "o10"}, "o10"},
                                         ChoiceCase{"SmallLettersSortAfterCapitals", {"o1", "O2"}, "o1"},
                                         ChoiceCase{"BytesCompareUnsigned", {"o\xC3\xA9", "oz"}, "o\xC3\xA9"},
                                         ChoiceCase{"EqualIds", {"o2", "o1", "o2"}, "o2"},
                                         ChoiceCase{"EmptyIdIsStillAnOrder", {""}, ""},
                                         ChoiceCase{"EmptyIdSortsFirst", {"a", ""}, "a"}),
                         CaseName{});

// Unlike usernames, customer ids are not trimmed or folded. Each id here would be mistaken for
// another key if it were: " c1" cleaned up would find "o-normalized" instead of "o-exact".
TEST(NormalizeShipmentTruth, PassesTheCustomerIdToTheSourceUnchanged) {
    for (const std::string id : {"", " c1", "C1", "c1\xC2\xA0", "c1\t"}) {
        SCOPED_TRACE(testing::PrintToString(id));
        RecordingSource source;
        source.data.orders_by_customer["c1"] = {order("o-normalized")};
        source.data.orders_by_customer[id] = {order("o-exact", id)};
        // Both labels are none because nothing is filed under "o-exact", but the order id is still
        // reported.
        expect_truth(normalize_shipment_truth(source, id), some("o-exact"), none, none);
        ASSERT_FALSE(source.calls.empty());
        EXPECT_EQ(source.calls.front(), Call("orders", id));
    }
}

// Statuses of the chosen order and the labels they must give. An empty list means that the order
// has no records of that kind.
struct MissingDataCase {
    const char* name;
    std::vector<std::string> fulfillment_statuses;
    std::vector<std::string> tracking_statuses;
    OptionalText fulfillment_status;
    OptionalText tracking_status;

    friend void PrintTo(const MissingDataCase& c, std::ostream* out) { *out << c.name; }
};

class NormalizeShipmentTruthMissingData : public testing::TestWithParam<MissingDataCase> {};

TEST_P(NormalizeShipmentTruthMissingData, LeavesOnlyTheMissingLabelAbsent) {
    const MissingDataCase& c = GetParam();
    MemoryShipmentSource memory;
    // The older order is stored last and has records of its own that must not leak in.
    memory.orders_by_customer["c1"] = {order("o2"), order("o1")};
    memory.fulfillments_by_order["o1"] = fulfillments("o1", {"delivered"});
    memory.tracking_by_order["o1"] = tracking("o1", {"delivered"});
    // An empty list leaves "o2" out of the map altogether, so the case covers a key that is
    // missing. The tracking line below does the same.
    if (!c.fulfillment_statuses.empty())
        memory.fulfillments_by_order["o2"] = fulfillments("o2", c.fulfillment_statuses);
    if (!c.tracking_statuses.empty()) memory.tracking_by_order["o2"] = tracking("o2", c.tracking_statuses);
    // The expected id is "o2" in every case: missing records leave a label absent but never cause
    // a fall back to "o1".
    expect_truth(normalize_shipment_truth(memory, "c1"), some("o2"), c.fulfillment_status, c.tracking_status);
}

// Absent and unrecognised are different results. No records give none, while an unknown status
// gives "Pending" for a fulfillment and "Unknown" for tracking. Each label is settled alone, so
// one can be absent while the other is filled.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeShipmentTruthMissingData,
    testing::Values(
        MissingDataCase{"NoFulfillment", {}, {"in_transit"}, none, some("In Transit")},
        MissingDataCase{"UnrecognisedFulfillment", {"on_hold"}, {"label_created"}, some("Pending"), some("Packing")},
        MissingDataCase{"NoTracking", {"fulfilled"}, {}, some("Shipped"), none},
        MissingDataCase{"UnrecognisedTracking", {"in_transit"}, {"exception"}, some("In Transit"), some("Unknown")},
        MissingDataCase{"NeitherFulfillmentNorTracking", {}, {}, none, none}),
    CaseName{});

// A list of fulfillments passed straight to the label function, with no source or order choice
// involved.
struct FulfillmentCase {
    const char* name;
    std::vector<ShopifyFulfillment> fulfillments;
    OptionalText expected;

    friend void PrintTo(const FulfillmentCase& c, std::ostream* out) { *out << c.name; }
};

class FulfillmentStatusLabel : public testing::TestWithParam<FulfillmentCase> {};

TEST_P(FulfillmentStatusLabel, StrongestStatusAnywhereInTheListWins) {
    EXPECT_EQ(fulfillment_status_label(GetParam().fulfillments), GetParam().expected);
}

// Both the secondary status and the extra values can say "delivered" here, so a label function
// that read either of them would return "Delivered" instead of judging the main status.
ShopifyFulfillment with_secondary(std::string status, std::string secondary) {
    return ShopifyFulfillment{.order_id = "o1",
                              .status = std::move(status),
                              .secondary_status = some(std::move(secondary)),
                              .extra_values = {"delivered"}};
}

// The ranking is delivered, in_transit, fulfilled, then anything else, regardless of position:
// {"fulfilled", "in_transit", "pending", "delivered"} gives "Delivered", and {"pending",
// "fulfilled", "x"} gives "Shipped". Statuses must match exactly, so "Delivered" with a capital or
// " delivered" with a blank counts as unrecognised and gives "Pending". Only an empty list gives
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FulfillmentStatusLabel,
    testing::Values(
        FulfillmentCase{"Empty", {}, none},
        FulfillmentCase{"Delivered", fulfillments("o1", {"delivered"}), some("Delivered")},
        FulfillmentCase{"InTransit", fulfillments("o1", {"in_transit"}), some("In Transit")},
        FulfillmentCase{"Fulfilled", fulfillments("o1", {"fulfilled"}), some("Shipped")},
        FulfillmentCase{"DeliveredAfterFulfilled", fulfillments("o1", {"fulfilled", "delivered"}), some("Delivered")},
        FulfillmentCase{"DeliveredBeforeInTransit", fulfillments("o1", {"delivered", "in_transit"}), some("Delivered")},
        FulfillmentCase{"InTransitBeforeFulfilled", fulfillments("o1", {"in_transit", "fulfilled"}),
                        some("In Transit")},
        FulfillmentCase{"InTransitAfterFulfilled", fulfillments("o1", {"fulfilled", "in_transit"}), some("In Transit")},
        FulfillmentCase{"DeliveredLastOfMany", fulfillments("o1", {"fulfilled", "in_transit", "pending", "delivered"}),
                        some("Delivered")},
        FulfillmentCase{"FulfilledAmongUnknown", fulfillments("o1", {"pending", "fulfilled", "x"}), some("Shipped")},
        FulfillmentCase{"Unrecognised", fulfillments("o1", {"pending"}), some("Pending")},
        FulfillmentCase{"EmptyStatus", fulfillments("o1", {""}), some("Pending")},
        FulfillmentCase{"Capitals", fulfillments("o1", {"Delivered", "IN_TRANSIT", "Fulfilled"}), some("Pending")},
        FulfillmentCase{"SurroundingBlanks", fulfillments("o1", {" delivered", "in_transit ", " fulfilled "}),
                        some("Pending")},
        FulfillmentCase{"TrackingVocabulary", fulfillments("o1", {"label_created"}), some("Pending")},
        FulfillmentCase{"SecondaryStatusAndExtrasIgnored", {with_secondary("on_hold", "delivered")}, some("Pending")}),
    CaseName{});

// Holds bare statuses, oldest position first in the list, because the test body turns them into
// tracking records itself.
struct TrackingCase {
    const char* name;
    std::vector<std::string> statuses;
    OptionalText expected;

    friend void PrintTo(const TrackingCase& c, std::ostream* out) { *out << c.name; }
};

class TrackingStatusLabel : public testing::TestWithParam<TrackingCase> {};

// Position decides here, not strength, so the order in which a source returns its tracking records
// affects the label.
TEST_P(TrackingStatusLabel, LastRecordAloneDecides) {
    EXPECT_EQ(service::shopify_sync::tracking_status_label(tracking("o1", GetParam().statuses)), GetParam().expected);
}

// A later record replaces an earlier one even if it looks like a step back: {"delivered",
// "in_transit"} gives "In Transit", and {"delivered", "lost"} gives "Unknown". The vocabulary
// differs from that of fulfillments: "label_created" is known here and gives "Packing", while
// "fulfilled" is not and gives "Unknown". Matching is exact, so a finished label such as "In
// Transit" is not accepted as a status.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackingStatusLabel,
    testing::Values(TrackingCase{"Empty", {}, none}, TrackingCase{"Delivered", {"delivered"}, some("Delivered")},
                    TrackingCase{"InTransit", {"in_transit"}, some("In Transit")},
                    TrackingCase{"LabelCreated", {"label_created"}, some("Packing")},
                    TrackingCase{"InTransitAfterDelivered", {"delivered", "in_transit"}, some("In Transit")},
                    TrackingCase{"DeliveredAfterLabelCreated", {"label_created", "delivered"}, some("Delivered")},
                    TrackingCase{"UnknownAfterDelivered", {"delivered", "lost"}, some("Unknown")},
                    TrackingCase{"LabelCreatedAfterUnknown", {"lost", "label_created"}, some("Packing")},
                    TrackingCase{"EmptyStatus", {""}, some("Unknown")},
                    TrackingCase{"Capitals", {"DELIVERED"}, some("Unknown")},
                    TrackingCase{"CapitalizedLabel", {"In Transit"}, some("Unknown")},
                    TrackingCase{"TrailingBlank", {"label_created "}, some("Unknown")},
                    TrackingCase{"FulfillmentVocabulary", {"fulfilled"}, some("Unknown")}),
    CaseName{});

}  // namespace
