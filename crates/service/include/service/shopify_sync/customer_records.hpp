/*
 * Plain records for linking recipients to customers: a Recipient and a ShopifyCustomer meet
 * through discord_username, and a LinkedRecipient holds the outcome.
 */
#pragma once

#include <string>
#include <vector>

#include "service/optional_text.hpp"

namespace service::shopify_sync {

struct Recipient {
    std::string discord_user_id;
    OptionalText discord_username;
    OptionalText optional_text_1;
    OptionalText optional_text_2;
    OptionalText optional_text_3;
    std::string recipient_id;
    OptionalText optional_text_4;
    OptionalText optional_text_5;
    OptionalText optional_text_6;
    OptionalText optional_text_7;
    OptionalText optional_text_8;
    std::vector<std::string> extra_values_1;
    std::vector<std::string> extra_values_2;
};

struct ShopifyCustomer {
    std::string id;
    OptionalText optional_text_1;
    // Compared as stored with a normalized key, so a value with ASCII capitals or white space at
    // its ends matches no recipient.
    OptionalText discord_username;
};

// shopify_customer_id is present exactly when unresolved_fields is empty.
struct LinkedRecipient {
    std::string recipient_id;
    std::string discord_user_id;
    OptionalText shopify_customer_id;
    std::vector<std::string> unresolved_fields;
};

}  // namespace service::shopify_sync
