/*
 * Plain records for orders, their fulfillments and tracking, and tagged entries.
 */
#pragma once

#include <string>
#include <vector>

#include "service/optional_text.hpp"

namespace service::shopify_sync {

struct ShopifyOrder {
    std::string id;
    std::string customer_id;
    std::vector<std::string> extra_values;
};

struct ShopifyFulfillment {
    std::string order_id;
    // Compared exactly, letter case included, so "Delivered" is not taken for "delivered".
    std::string status;
    OptionalText secondary_status;
    std::vector<std::string> extra_values;
};

struct TrackingRecord {
    std::string order_id;
    // The last record of a list decides the tracking label, so list order matters.
    std::string status;
};

struct TaggedRecord {
    std::string text_1;
    OptionalText optional_text_1;
    std::string text_2;
    std::string text_3;
    std::string text_4;
    OptionalText optional_text_2;
    OptionalText optional_text_3;
    std::vector<std::string> tags;
};

}  // namespace service::shopify_sync
