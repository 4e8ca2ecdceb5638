// Fault: the raw statuses are returned instead of their labels.
#include "variant_truth.hpp"

namespace service::shopify_sync {

ShipmentTruth normalize_shipment_truth(const ShipmentSource& source, std::string_view customer_id) {
    return variant::normalize_with(
        source, customer_id,
        [](const std::vector<ShopifyFulfillment>& fulfillments, const std::vector<TrackingRecord>& tracking) {
            // The last record of each list decides, and an empty list gives an absent status
            // because back() needs an element. The order id stays absent here; normalize_with sets
            // it after this call.
            return ShipmentTruth{OptionalText{},
                                 fulfillments.empty() ? OptionalText{} : OptionalText{fulfillments.back().status},
                                 tracking.empty() ? OptionalText{} : OptionalText{tracking.back().status}};
        });
}

}  // namespace service::shopify_sync
