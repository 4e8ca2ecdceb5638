// Fault: an unmatched recipient gets the empty text as its customer id instead
// of an absent one.
#include "variant_linking.hpp"

namespace service::shopify_sync {

std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                    std::span<const ShopifyCustomer> customers) {
    std::vector<LinkedRecipient> linked;
    for (const Recipient& recipient : recipients) {
        linked.push_back(variant::link_recipient(recipient, customers));
        if (linked.back().shopify_customer_id.is_none()) linked.back().shopify_customer_id = OptionalText{""};
    }
    return linked;
}

}  // namespace service::shopify_sync
