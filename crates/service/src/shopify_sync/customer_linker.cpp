/*
 * Links recipients to customers by username. Each recipient's name is normalized and searched for
 * among the customers, and the result records either the id found or the field left unresolved.
 */
#include "service/shopify_sync/customer_linker.hpp"

#include <algorithm>

#include "service/text.hpp"

namespace service::shopify_sync {

// Trimming yields a view into the argument, and lowercasing then makes the owned copy: "  Ann_B "
// becomes "ann_b".
std::string normalized_username(std::string_view username) { return ascii_lowercase(trim_white_space(username)); }

std::optional<ShopifyCustomer> find_shopify_customer(const OptionalText& username,
                                                     std::span<const ShopifyCustomer> customers) {
    // Only an absent name stops here. A blank one gives an empty key, which can still match a
    // customer whose name is present but empty.
    if (username.is_none()) return std::nullopt;
    const std::string key = normalized_username(*username);
    const auto match = std::ranges::find_if(customers, [&key](const ShopifyCustomer& customer) {
        return customer.discord_username.has_value() && *customer.discord_username == key;
    });
    if (match == customers.end()) return std::nullopt;
    return *match;
}

std::vector<LinkedRecipient> link_shopify_customers(std::span<const Recipient> recipients,
                                                    std::span<const ShopifyCustomer> customers) {
    std::vector<LinkedRecipient> linked;
    linked.reserve(recipients.size());
    for (const Recipient& recipient : recipients) {
        // This is a copy, so its id can be moved out below without touching the caller's
        // customers.
        std::optional<ShopifyCustomer> customer = find_shopify_customer(recipient.discord_username, customers);
        std::vector<std::string> unresolved_fields;
        if (!customer) unresolved_fields.emplace_back("shopify_customer_id");
        linked.push_back(LinkedRecipient{
            .recipient_id = recipient.recipient_id,
            .discord_user_id = recipient.discord_user_id,
            .shopify_customer_id = customer ? OptionalText{std::move(customer->id)} : OptionalText{},
            .unresolved_fields = std::move(unresolved_fields),
        });
    }
    return linked;
}

}  // namespace service::shopify_sync
