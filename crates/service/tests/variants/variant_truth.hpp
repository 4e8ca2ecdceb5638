#pragma once

#include <algorithm>
#include <vector>

#include "service/shopify_sync/shipment_truth.hpp"

namespace service::shopify_sync::variant {

// The variants' own tracking label, independent of the library's normalizer,
// which a variant replaces.
inline OptionalText tracking_label(const std::vector<TrackingRecord>& tracking) {
    if (tracking.empty()) return OptionalText{};
    const std::string& status = tracking.back().status;
    if (status == "delivered") return OptionalText{"Delivered"};
    if (status == "in_transit") return OptionalText{"In Transit"};
    return OptionalText{status == "label_created" ? "Packing" : "Unknown"};
}

// Picks the order with the greatest id and lets `labels` fill the statuses
// from its fulfillments and tracking records.
template <class Labels>
ShipmentTruth normalize_with(const ShipmentSource& source, std::string_view customer_id, Labels labels) {
    std::vector<ShopifyOrder> orders = source.orders_for_customer(customer_id);
    if (orders.empty()) return {};
    std::ranges::stable_sort(orders, {}, &ShopifyOrder::id);
    const std::string& order_id = orders.back().id;
    ShipmentTruth truth = labels(source.fulfillments_for_order(order_id), source.tracking_for_order(order_id));
    truth.order_id = OptionalText{order_id};
    return truth;
}

}  // namespace service::shopify_sync::variant
