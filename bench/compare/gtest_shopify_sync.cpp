#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recipient.hpp"
#include "service/shopify_sync/customer_linker.hpp"
#include "service/shopify_sync/memory_shipment_source.hpp"
#include "service/shopify_sync/shipment_truth.hpp"

// The three tests of shopify_sync_tests on GoogleTest, on the same fixtures.
namespace {

using namespace service::shopify_sync;
using service::none;
using service::some;

TEST(ShopifySync, linker_matches_by_discord_username) {
    const std::vector<Recipient> recipients{recipient("1", "alice", "r1"), recipient("2", "bob", "r2")};
    const std::vector<ShopifyCustomer> customers{
        ShopifyCustomer{.id = "c-alice", .optional_text_1 = none, .discord_username = some("alice")},
        ShopifyCustomer{.id = "c-bob", .optional_text_1 = none, .discord_username = some("bob")},
    };

    const std::vector<LinkedRecipient> linked = link_shopify_customers(recipients, customers);
    ASSERT_EQ(linked.size(), 2U);
    EXPECT_EQ(linked[0].shopify_customer_id, some("c-alice"));
    EXPECT_EQ(linked[1].shopify_customer_id, some("c-bob"));
}

TEST(ShopifySync, normalize_shipment_truth_from_fulfillment_and_tracking) {
    RecordsByKey<ShopifyOrder> orders_by_customer;
    orders_by_customer.insert_or_assign("c1", std::vector<ShopifyOrder>{
                                                  ShopifyOrder{.id = "o1", .customer_id = "c1", .extra_values = {}},
                                              });
    RecordsByKey<ShopifyFulfillment> fulfillments_by_order;
    fulfillments_by_order.insert_or_assign(
        "o1",
        std::vector<ShopifyFulfillment>{
            ShopifyFulfillment{
                .order_id = "o1", .status = "in_transit", .secondary_status = some("in_transit"), .extra_values = {}},
        });
    RecordsByKey<TrackingRecord> tracking_by_order;
    tracking_by_order.insert_or_assign("o1", std::vector<TrackingRecord>{
                                                 TrackingRecord{.order_id = "o1", .status = "delivered"},
                                             });
    const MemoryShipmentSource source{
        std::move(orders_by_customer),
        std::move(fulfillments_by_order),
        std::move(tracking_by_order),
        std::vector<TaggedRecord>{},
    };

    const ShipmentTruth truth = normalize_shipment_truth(source, "c1");
    EXPECT_EQ(truth.order_id, some("o1"));
    EXPECT_EQ(truth.fulfillment_status, some("In Transit"));
    EXPECT_EQ(truth.tracking_status, some("Delivered"));
}

TEST(ShopifySync, preserve_recipients_with_no_shopify_match) {
    const std::vector<Recipient> recipients{recipient("3", "nope", "r3")};
    const std::vector<LinkedRecipient> linked = link_shopify_customers(recipients, {});
    ASSERT_EQ(linked.size(), 1U);
    EXPECT_TRUE(linked[0].shopify_customer_id.is_none());
    EXPECT_EQ(linked[0].unresolved_fields, std::vector<std::string>{"shopify_customer_id"});
}

}  // namespace
