#pragma once

#include <algorithm>
#include <span>

#include "service/shopify_sync/customer_linker.hpp"

namespace service::shopify_sync::variant {

// The variants' own linking of one recipient, by exact username: enough for
// the sync tests' fixtures, and independent of the library's linker, which a
// variant replaces.
inline LinkedRecipient link_recipient(const Recipient& recipient, std::span<const ShopifyCustomer> customers) {
    const auto customer = std::ranges::find_if(customers, [&recipient](const ShopifyCustomer& candidate) {
        return recipient.discord_username.has_value() && candidate.discord_username == recipient.discord_username;
    });
    if (customer == customers.end()) {
        return {recipient.recipient_id, recipient.discord_user_id, OptionalText{}, {"shopify_customer_id"}};
    }
    return {recipient.recipient_id, recipient.discord_user_id, OptionalText{customer->id}, {}};
}

}  // namespace service::shopify_sync::variant
