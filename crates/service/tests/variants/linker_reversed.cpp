// Fault: the results come back in reverse recipient order.
#include "variant_linking.hpp"

namespace service::shopify_sync {

std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                    std::span<const ShopifyCustomer> customers) {
    std::vector<LinkedRecipient> linked;
    for (const Recipient& recipient : recipients) linked.push_back(variant::link_recipient(recipient, customers));
    std::ranges::reverse(linked);
    return linked;
}

}  // namespace service::shopify_sync
