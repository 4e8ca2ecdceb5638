#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "recipient.hpp"
#include "service/shopify_sync/customer_linker.hpp"

namespace {

using service::none;
using service::some;
using service::shopify_sync::link_shopify_customers;
using service::shopify_sync::normalized_username;
using service::shopify_sync::Recipient;
using service::shopify_sync::ShopifyCustomer;

// One recipient in this many has a customer; the rest scan every customer.
constexpr std::size_t match_every = 100;

std::string username(std::size_t number) {
    char text[32];
    (void)std::snprintf(text, sizeof text, "user%09zu", number);
    return text;
}

struct Workload {
    std::vector<Recipient> recipients;
    std::vector<ShopifyCustomer> customers;
    // Username comparisons that one link makes.
    double comparisons = 0;
};

Workload workload(std::size_t count) {
    Workload made;
    made.recipients.reserve(count);
    made.customers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Same length as every stored username, so that each comparison
        // reaches the bytes; padded and capitalized, so that it is normalized.
        std::string name = username(i);
        name[0] = 'U';
        made.recipients.push_back(recipient(std::to_string(i), " " + name + " ", "r" + std::to_string(i)));
        const bool matched = i % match_every == 0;
        made.customers.push_back(ShopifyCustomer{
            .id = "c" + std::to_string(i),
            .optional_text_1 = none,
            .discord_username = some(username(matched ? i : count + i)),
        });
        made.comparisons += static_cast<double>(matched ? i + 1 : count);
    }
    return made;
}

void count_comparisons(benchmark::State& state, const Workload& input) {
    state.counters["comparisons"] =
        benchmark::Counter(input.comparisons, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["recipients"] =
        benchmark::Counter(static_cast<double>(input.recipients.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void link_mostly_unmatched(benchmark::State& state) {
    const Workload input = workload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(link_shopify_customers(input.recipients, input.customers));
    }
    count_comparisons(state, input);
}

// The floor for the linker: the comparisons it makes, as a plain loop over the
// same usernames, normalized beforehand, with the length compared first and
// then the bytes, up to the first match.
void compare_usernames_plainly(benchmark::State& state) {
    const Workload input = workload(static_cast<std::size_t>(state.range(0)));
    std::vector<std::string> keys;
    keys.reserve(input.recipients.size());
    for (const Recipient& recipient : input.recipients)
        keys.push_back(normalized_username(*recipient.discord_username));
    std::vector<std::string_view> usernames;
    usernames.reserve(input.customers.size());
    for (const ShopifyCustomer& customer : input.customers) usernames.emplace_back(*customer.discord_username);
    for (auto _ : state) {
        std::size_t matched = 0;
        for (const std::string& key : keys) {
            for (std::size_t i = 0; i < usernames.size(); ++i) {
                const std::string_view username = usernames[i];
                if (username.size() == key.size() && std::memcmp(username.data(), key.data(), key.size()) == 0) {
                    matched += i + 1;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(matched);
    }
    count_comparisons(state, input);
}

}  // namespace

// Recipients and customers alike.
BENCHMARK(link_mostly_unmatched)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(compare_usernames_plainly)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
