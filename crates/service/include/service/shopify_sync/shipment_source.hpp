#pragma once

#include <string_view>
#include <vector>

#include "service/shopify_sync/shipment_records.hpp"

namespace service::shopify_sync {

// Read-only queries over a store's shipment data. Every result is a fresh
// copy in the source's order; a key that matches nothing gives an empty list.
class ShipmentSource {
public:
    virtual ~ShipmentSource() = default;

    [[nodiscard]] virtual std::vector<ShopifyOrder> orders_for_customer(std::string_view customer_id) const = 0;
    [[nodiscard]] virtual std::vector<ShopifyFulfillment> fulfillments_for_order(std::string_view order_id) const = 0;
    [[nodiscard]] virtual std::vector<TrackingRecord> tracking_for_order(std::string_view order_id) const = 0;
    // Records with the tag among their tags, ignoring ASCII letter case.
    [[nodiscard]] virtual std::vector<TaggedRecord> records_with_tag(std::string_view tag) const = 0;

protected:
    ShipmentSource() = default;
    ShipmentSource(const ShipmentSource&) = default;
    ShipmentSource(ShipmentSource&&) = default;
    ShipmentSource& operator=(const ShipmentSource&) = default;
    ShipmentSource& operator=(ShipmentSource&&) = default;
};

}  // namespace service::shopify_sync
