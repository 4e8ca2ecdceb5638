#pragma once

#include <string>
#include <utility>

#include "service/shopify_sync/customer_records.hpp"

// A recipient of the benchmarks' workloads: what the linker reads, and every
// field it does not read absent or empty.
inline service::shopify_sync::Recipient recipient(std::string user_id, std::string username, std::string recipient_id) {
    using service::none;
    return service::shopify_sync::Recipient{
        .discord_user_id = std::move(user_id),
        .discord_username = service::some(std::move(username)),
        .optional_text_1 = none,
        .optional_text_2 = none,
        .optional_text_3 = none,
        .recipient_id = std::move(recipient_id),
        .optional_text_4 = none,
        .optional_text_5 = none,
        .optional_text_6 = none,
        .optional_text_7 = none,
        .optional_text_8 = none,
        .extra_values_1 = {},
        .extra_values_2 = {},
    };
}
