// Fault: an unmatched recipient does not name its unresolved field.
#include "variant_linking.hpp"

namespace service::shopify_sync {

std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                    std::span<const ShopifyCustomer> customers) {
    std::vector<LinkedRecipient> linked;
    for (const Recipient& recipient : recipients) {
        linked.push_back(variant::link_recipient(recipient, customers));
        linked.back().unresolved_fields.clear();
    }
    return linked;
}

}  // namespace service::shopify_sync
