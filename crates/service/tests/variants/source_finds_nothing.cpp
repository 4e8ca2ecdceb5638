// Fault: the in-memory source finds no orders, whatever it holds.
#include "service/shopify_sync/memory_shipment_source.hpp"

namespace service::shopify_sync {

std::vector<ShopifyOrder> MemoryShipmentSource::orders_for_customer(std::string_view) const { return {}; }

std::vector<ShopifyFulfillment> MemoryShipmentSource::fulfillments_for_order(std::string_view) const { return {}; }

std::vector<TrackingRecord> MemoryShipmentSource::tracking_for_order(std::string_view) const { return {}; }

std::vector<TaggedRecord> MemoryShipmentSource::records_with_tag(std::string_view) const { return {}; }

}  // namespace service::shopify_sync
