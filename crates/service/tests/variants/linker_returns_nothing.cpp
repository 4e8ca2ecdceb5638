// Fault: the result is always empty.
#include "variant_linking.hpp"

namespace service::shopify_sync {

std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                    std::span<const ShopifyCustomer> customers) {
    (void)recipients;
    (void)customers;
    return {};
}

}  // namespace service::shopify_sync
