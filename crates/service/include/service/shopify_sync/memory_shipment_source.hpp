/*
 * Keeps shipment data in memory and answers the ShipmentSource queries from it. Three maps lead
 * from a customer or order id to a list of records, while tagged records stay in one flat list
 * that is scanned by tag. The fields are public, and a query sees them as they stand when it is
 * called.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "service/shopify_sync/shipment_records.hpp"
#include "service/shopify_sync/shipment_source.hpp"

namespace service::shopify_sync {

// Lets the maps be searched with a string_view without building a key.
struct TextHash {
    using is_transparent = void;
    // A stored std::string converts to the same view type, so key and search text hash alike.
    [[nodiscard]] std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// Lookup by string_view needs both the hash and the comparison to be transparent, hence
// std::equal_to<> with no type.
template <class Record>
using RecordsByKey = std::unordered_map<std::string, std::vector<Record>, TextHash, std::equal_to<>>;

// A source answered from data its owner fills in directly.
class MemoryShipmentSource final : public ShipmentSource {
public:
    // The map key alone decides which customer an order is found under; the order's own
    // customer_id is not consulted.
    RecordsByKey<ShopifyOrder> orders_by_customer;
    RecordsByKey<ShopifyFulfillment> fulfillments_by_order;
    RecordsByKey<TrackingRecord> tracking_by_order;
    std::vector<TaggedRecord> tagged_records;

    MemoryShipmentSource() = default;
    MemoryShipmentSource(RecordsByKey<ShopifyOrder> orders, RecordsByKey<ShopifyFulfillment> fulfillments,
                         RecordsByKey<TrackingRecord> tracking, std::vector<TaggedRecord> tagged)
        : orders_by_customer(std::move(orders)),
          fulfillments_by_order(std::move(fulfillments)),
          tracking_by_order(std::move(tracking)),
          tagged_records(std::move(tagged)) {}

    [[nodiscard]] std::vector<ShopifyOrder> orders_for_customer(std::string_view customer_id) const override;
    [[nodiscard]] std::vector<ShopifyFulfillment> fulfillments_for_order(std::string_view order_id) const override;
    [[nodiscard]] std::vector<TrackingRecord> tracking_for_order(std::string_view order_id) const override;
    [[nodiscard]] std::vector<TaggedRecord> records_with_tag(std::string_view tag) const override;
};

}  // namespace service::shopify_sync
