// Fault: the fulfillment label is taken from the tracking records.
#include "variant_truth.hpp"

namespace service::shopify_sync {

ShipmentTruth normalize_shipment_truth(const ShipmentSource& source, std::string_view customer_id) {
    return variant::normalize_with(source, customer_id, [](const auto&, const std::vector<TrackingRecord>& tracking) {
        const OptionalText label = variant::tracking_label(tracking);
        return ShipmentTruth{OptionalText{}, label, label};
    });
}

}  // namespace service::shopify_sync
