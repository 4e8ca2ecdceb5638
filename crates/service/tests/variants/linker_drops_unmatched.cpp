// Fault: recipients without a matching customer are left out.
#include "variant_linking.hpp"

namespace service::shopify_sync {

std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                    std::span<const ShopifyCustomer> customers) {
    std::vector<LinkedRecipient> linked;
    for (const Recipient& recipient : recipients) {
        LinkedRecipient result = variant::link_recipient(recipient, customers);
        // The recipients that stay keep their input order, but results no longer line up by index:
        // with the second of three unmatched, the third recipient's result lands at index 1.
        if (result.shopify_customer_id.has_value()) linked.push_back(std::move(result));
    }
    return linked;
}

}  // namespace service::shopify_sync
