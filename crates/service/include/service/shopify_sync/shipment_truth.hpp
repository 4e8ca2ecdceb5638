#pragma once

#include <span>
#include <string_view>

#include "service/optional_text.hpp"
#include "service/shopify_sync/shipment_records.hpp"
#include "service/shopify_sync/shipment_source.hpp"

namespace service::shopify_sync {

struct ShipmentTruth {
    OptionalText order_id;
    OptionalText fulfillment_status;
    OptionalText tracking_status;
};

// The truth of the customer's order with the greatest id (byte order; of equal
// ids, the one the source returned last).
[[nodiscard]] ShipmentTruth normalize_shipment_truth(const ShipmentSource& source, std::string_view customer_id);

// "Delivered", "In Transit", "Shipped" or "Pending" by the strongest status
// anywhere in the list; absent for an empty list.
[[nodiscard]] OptionalText fulfillment_status_label(std::span<const ShopifyFulfillment> fulfillments);

// "Delivered", "In Transit", "Packing" or "Unknown" from the last record only;
// absent for an empty list.
[[nodiscard]] OptionalText tracking_status_label(std::span<const TrackingRecord> tracking);

}  // namespace service::shopify_sync
