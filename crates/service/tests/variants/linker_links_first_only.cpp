// Fault: only the first recipient gets a result.
#include "variant_linking.hpp"

namespace service::shopify_sync {

std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                    std::span<const ShopifyCustomer> customers) {
    std::vector<LinkedRecipient> linked;
    if (!recipients.empty()) linked.push_back(variant::link_recipient(recipients.front(), customers));
    return linked;
}

}  // namespace service::shopify_sync
