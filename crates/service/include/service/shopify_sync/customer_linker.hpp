#pragma once

#include <optional>
#include <span>
#include <vector>

#include "service/optional_text.hpp"
#include "service/shopify_sync/customer_records.hpp"

namespace service::shopify_sync {

// The key a recipient's username is matched by: trimmed, ASCII capitals folded.
[[nodiscard]] std::string normalized_username(std::string_view username);

// A copy of the first customer whose stored username equals the normalized
// username byte for byte; absent when the username is absent or nothing matches.
[[nodiscard]] std::optional<ShopifyCustomer> find_shopify_customer(const OptionalText& username,
                                                                   std::span<const ShopifyCustomer> customers);

// One result per recipient, in recipient order; an unmatched recipient names
// "shopify_customer_id" as unresolved.
[[nodiscard]] std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                                  std::span<const ShopifyCustomer> customers);

}  // namespace service::shopify_sync
