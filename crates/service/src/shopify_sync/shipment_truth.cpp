/*
 * Reduces a customer's orders to one order with two status labels. The order is picked first, its
 * id then fetches fulfillments and tracking, and each list is turned into a label by its own rule.
 */
#include "service/shopify_sync/shipment_truth.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace service::shopify_sync {

namespace {

struct StatusLabel {
    std::string_view status;
    std::string_view label;
};

// Strongest first: a status anywhere in the list outranks every weaker one.
constexpr std::array<StatusLabel, 3> fulfillment_labels{{
    {"delivered", "Delivered"},
    {"in_transit", "In Transit"},
    {"fulfilled", "Shipped"},
}};

// Row order carries no rank here, since a single status is looked up.
constexpr std::array<StatusLabel, 3> tracking_labels{{
    {"delivered", "Delivered"},
    {"in_transit", "In Transit"},
    {"label_created", "Packing"},
}};

}  // namespace

OptionalText fulfillment_status_label(std::span<const ShopifyFulfillment> fulfillments) {
    // The outer loop runs over the labels, so rank beats list position: "fulfilled" followed by
    // "in_transit" gives "In Transit".
    for (const StatusLabel& row : fulfillment_labels) {
        const bool found = std::ranges::any_of(
            fulfillments, [&row](const ShopifyFulfillment& fulfillment) { return fulfillment.status == row.status; });
        if (found) return some(std::string(row.label));
    }
    // An empty list matches no row and ends up here, where it must stay distinct from "Pending".
    if (fulfillments.empty()) return none;
    return some("Pending");
}

OptionalText tracking_status_label(std::span<const TrackingRecord> tracking) {
    if (tracking.empty()) return none;
    const std::string& status = tracking.back().status;
    const auto* const row = std::ranges::find(tracking_labels, status, &StatusLabel::status);
    return some(std::string(row == tracking_labels.end() ? std::string_view{"Unknown"} : row->label));
}

ShipmentTruth normalize_shipment_truth(const ShipmentSource& source, std::string_view customer_id) {
    std::vector<ShopifyOrder> orders = source.orders_for_customer(customer_id);
    // Ids compare as text, so "9" comes after "10". Stability keeps equal ids in source order,
    // which makes back() the one returned last.
    std::ranges::stable_sort(orders, {}, &ShopifyOrder::id);
    if (orders.empty()) return {};

    // Both queries need this id, so it moves into the result only after them.
    std::string order_id = std::move(orders.back().id);
    const std::vector<ShopifyFulfillment> fulfillments = source.fulfillments_for_order(order_id);
    const std::vector<TrackingRecord> tracking = source.tracking_for_order(order_id);
    return ShipmentTruth{
        .order_id = OptionalText{std::move(order_id)},
        .fulfillment_status = fulfillment_status_label(fulfillments),
        .tracking_status = tracking_status_label(tracking),
    };
}

}  // namespace service::shopify_sync
