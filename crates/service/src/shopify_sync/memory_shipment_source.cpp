/*
 * Answers the queries by copying out of the public fields. The three lookups by id share one
 * helper, and the tag query scans its list in order.
 */
#include "service/shopify_sync/memory_shipment_source.hpp"

#include <algorithm>

#include "service/text.hpp"

namespace service::shopify_sync {

namespace {

template <class Record>
std::vector<Record> copy_of_list(const RecordsByKey<Record>& map, std::string_view key) {
    // `find` leaves the map as it is, so an unknown key adds no empty entry.
    const auto found = map.find(key);
    return found == map.end() ? std::vector<Record>{} : found->second;
}

}  // namespace

std::vector<ShopifyOrder> MemoryShipmentSource::orders_for_customer(std::string_view customer_id) const {
    return copy_of_list(orders_by_customer, customer_id);
}

std::vector<ShopifyFulfillment> MemoryShipmentSource::fulfillments_for_order(std::string_view order_id) const {
    return copy_of_list(fulfillments_by_order, order_id);
}

std::vector<TrackingRecord> MemoryShipmentSource::tracking_for_order(std::string_view order_id) const {
    return copy_of_list(tracking_by_order, order_id);
}

std::vector<TaggedRecord> MemoryShipmentSource::records_with_tag(std::string_view tag) const {
    const std::string key = ascii_lowercase(tag);
    std::vector<TaggedRecord> matching;
    for (const TaggedRecord& record : tagged_records) {
        // Both sides are lowercased, so "VIP" finds "vip". A record is added once even when
        // several of its tags match.
        const bool tagged = std::ranges::any_of(
            record.tags, [&key](const std::string& candidate) { return ascii_lowercase(candidate) == key; });
        if (tagged) matching.push_back(record);
    }
    return matching;
}

}  // namespace service::shopify_sync
