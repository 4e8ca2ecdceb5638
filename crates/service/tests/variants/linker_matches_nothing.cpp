// Fault: no recipient is ever linked.
#include "variant_linking.hpp"

namespace service::shopify_sync {

std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                    std::span<const ShopifyCustomer> customers) {
    std::vector<LinkedRecipient> linked;
    // The empty customer span lets no search succeed, so each result has an absent customer id and
    // names shopify_customer_id as unresolved.
    for (const Recipient& recipient : recipients) linked.push_back(variant::link_recipient(recipient, {}));
    (void)customers;
    return linked;
}

}  // namespace service::shopify_sync
