/*
 * Checks Shopify sync end to end in memory: linking recipients to customers by username, and
 * reducing one customer's orders, fulfillments and tracking to a single shipment summary. Each
 * test builds its own input, makes one call and compares the result, so the tests share no state.
 * The table at the end is what main hands to the harness, so a new test function runs only once it
 * has an entry there.
 */
#include "harness/checks.hpp"
#include "registered_tests.hpp"
#include "service/shopify_sync/customer_linker.hpp"
#include "service/shopify_sync/memory_shipment_source.hpp"
#include "service/shopify_sync/shipment_truth.hpp"

using namespace service::shopify_sync;
using service::none;
using service::some;

using fn = void;  // Test bodies return nothing: they pass by returning and stop at their first failed check.
fn shopify_linker_matches_by_discord_username() {
    // The username is the only value a recipient here has in common with a customer. The ids on
    // the two sides ("1", "r1" against "c-alice") never coincide, so a link can come from nothing
    // else.
    const std::vector<Recipient> recipients{
        Recipient{
            .discord_user_id = "1",
            .discord_username = some("alice"),
            .optional_text_1 = none,
            .optional_text_2 = none,
            .optional_text_3 = none,
            .recipient_id = "r1",
            .optional_text_4 = none,
            .optional_text_5 = none,
            .optional_text_6 = none,
            .optional_text_7 = none,
            .optional_text_8 = none,
            .extra_values_1 = {},
            .extra_values_2 = {},
        },
        Recipient{
            .discord_user_id = "2",
            .discord_username = some("bob"),
            .optional_text_1 = none,
            .optional_text_2 = none,
            .optional_text_3 = none,
            .recipient_id = "r2",
            .optional_text_4 = none,
            .optional_text_5 = none,
            .optional_text_6 = none,
            .optional_text_7 = none,
            .optional_text_8 = none,
            .extra_values_1 = {},
            .extra_values_2 = {},
        },
    };
    const std::vector<ShopifyCustomer> customers{
        ShopifyCustomer{
            .id = "c-alice",
            .optional_text_1 = none,
            .discord_username = some("alice"),
        },
        ShopifyCustomer{
            .id = "c-bob",
            .optional_text_1 = none,
            .discord_username = some("bob"),
        },
    };

    // The result has one entry per recipient in recipient order, which is why index 0 can be read
    // as alice and index 1 as bob.
    const harness::Checked linked{link_shopify_customers(recipients, customers)};
    CHECK_EQ(linked[0].shopify_customer_id, some("c-alice"));
    CHECK_EQ(linked[1].shopify_customer_id, some("c-bob"));
}


// A recipient without a customer must stay in the result, marked as unresolved, so that callers
// can still see who was not linked.
fn shopify_sync_tests_preserve_recipients_with_no_shopify_match() {
    const std::vector<Recipient> recipients{Recipient{
        .discord_user_id = "3",
        .discord_username = some("nope"),
        .optional_text_1 = none,
        .optional_text_2 = none,
        .optional_text_3 = none,
        .recipient_id = "r3",
        .optional_text_4 = none,
        .optional_text_5 = none,
        .optional_text_6 = none,
        .optional_text_7 = none,
        .optional_text_8 = none,
        .extra_values_1 = {},
        .extra_values_2 = {},
    }};
    // With an empty customer list no username can match, whatever it is.
    const harness::Checked linked{link_shopify_customers(recipients, {})};
    // The size comes first because a failed check ends the test, so the lines below index only a
    // list known to hold one entry.
    CHECK_EQ(linked.size(), 1);
    CHECK(linked[0].shopify_customer_id.is_none());
    // The missing link is reported by field name, and the comparison with a whole list also rules
    // out other unresolved fields.
    CHECK_EQ(linked[0].unresolved_fields, std::vector<std::string>{"shopify_customer_id"});
}


fn shopify_sync_tests_normalize_shipment_truth_from_fulfillment_and_tracking() {
    // The lookup goes in two steps: customer "c1" leads to order "o1", and "o1" is then the key
    // into the two maps below.
    RecordsByKey<ShopifyOrder> orders_by_customer;
    orders_by_customer.insert_or_assign("c1", std::vector<ShopifyOrder>{
        ShopifyOrder{
            .id = "o1",
            .customer_id = "c1",
            .extra_values = {},
        },
    });

    RecordsByKey<ShopifyFulfillment> fulfillments_by_order;
    fulfillments_by_order.insert_or_assign("o1", std::vector<ShopifyFulfillment>{
        ShopifyFulfillment{
            .order_id = "o1",
            .status = "in_transit",
            .secondary_status = some("in_transit"),
            .extra_values = {},
        },
    });

    // Tracking deliberately disagrees with the fulfillment: "delivered" here against "in_transit"
    // there. If one label were taken from the other's records, the two would come out equal and a
    // check would fail.
    RecordsByKey<TrackingRecord> tracking_by_order;
    tracking_by_order.insert_or_assign("o1", std::vector<TrackingRecord>{
        TrackingRecord{
            .order_id = "o1",
            .status = "delivered",
        },
    });

    // The maps are moved into the source and must not be read after this point. The empty last
    // argument is the list of tagged records, which this summary does not need.
    const MemoryShipmentSource source{
        std::move(orders_by_customer),
        std::move(fulfillments_by_order),
        std::move(tracking_by_order),
        std::vector<TaggedRecord>{},
    };

    // Raw statuses come back as display labels: "in_transit" becomes "In Transit" and "delivered"
    // becomes "Delivered".
    const ShipmentTruth truth = normalize_shipment_truth(source, "c1");
    CHECK_EQ(truth.order_id, some("o1"));
    CHECK_EQ(truth.fulfillment_status, some("In Transit"));
    CHECK_EQ(truth.tracking_status, some("Delivered"));
}

// In ascending name order, which is the order the tests run in. Where each
// name stands the harness finds in this file's embedded text.
const std::array<harness::TestDescriptor, 3> registered_tests{
    harness::TestDescriptor{
        .name = "shopify_linker_matches_by_discord_username",
        .source_file = harness::source_path(),
        .test_type = harness::TestKind::integration,
        .function = harness::test_function<shopify_linker_matches_by_discord_username>,
    },
    harness::TestDescriptor{
        .name = "shopify_sync_tests_normalize_shipment_truth_from_fulfillment_and_tracking",
        .source_file = harness::source_path(),
        .test_type = harness::TestKind::integration,
        .function = harness::test_function<shopify_sync_tests_normalize_shipment_truth_from_fulfillment_and_tracking>,
    },
    harness::TestDescriptor{
        .name = "shopify_sync_tests_preserve_recipients_with_no_shopify_match",
        .source_file = harness::source_path(),
        .test_type = harness::TestKind::integration,
        .function = harness::test_function<shopify_sync_tests_preserve_recipients_with_no_shopify_match>,
    },
};
