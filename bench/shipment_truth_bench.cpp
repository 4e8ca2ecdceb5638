/*
 * Measures how normalize_shipment_truth scales with the number of orders one customer has. An
 * in-memory source is filled once per benchmark run, with shuffled orders and two fulfillments and
 * two tracking records for each, and the timed loop then only reads it.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "service/shopify_sync/memory_shipment_source.hpp"
#include "service/shopify_sync/shipment_truth.hpp"

namespace {

using service::some;
using namespace service::shopify_sync;

// Zero-padded to eight digits, so that text order matches numeric order: o00000009 sorts before
// o00000010.
std::string order_id(std::size_t number) {
    char text[32];
    (void)std::snprintf(text, sizeof text, "o%08zu", number);
    return text;
}

// One customer's orders, in an order the sort has to work on.
MemoryShipmentSource source_with_orders(std::size_t count) {
    std::vector<ShopifyOrder> orders;
    orders.reserve(count);
    // An odd multiplier visits every number below a power of two once.
    std::size_t span = 1;
    while (span < count) span *= 2;
    for (std::size_t i = 0, number = 0; orders.size() < count; ++i) {
        // For a count of 10, span is 16 and the numbers run 7, 14, 5, 12, 3; those of 10 or more
        // are skipped, so the orders start 7, 5, 3 and each appears once.
        number = (i * 40503 + 7) % span;
        if (number < count)
            orders.push_back(ShopifyOrder{.id = order_id(number), .customer_id = "c1", .extra_values = {}});
    }
    MemoryShipmentSource source;
    source.orders_by_customer.insert_or_assign("c1", std::move(orders));
    for (std::size_t number = 0; number < count; ++number) {
        const std::string id = order_id(number);
        source.fulfillments_by_order.insert_or_assign(
            id,
            std::vector<ShopifyFulfillment>{
                {.order_id = id, .status = "fulfilled", .secondary_status = some("in_transit"), .extra_values = {}},
                {.order_id = id, .status = "in_transit", .secondary_status = some("in_transit"), .extra_values = {}},
            });
        source.tracking_by_order.insert_or_assign(
            id, std::vector<TrackingRecord>{{.order_id = id, .status = "label_created"},
                                            {.order_id = id, .status = "delivered"}});
    }
    return source;
}

void normalize_orders(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const MemoryShipmentSource source = source_with_orders(count);
    for (auto _ : state) {
        benchmark::DoNotOptimize(normalize_shipment_truth(source, "c1"));
    }
    // Counts orders rather than calls, so that rates compare across sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Sizes go up by powers of ten, from 1 to 100,000 orders.
BENCHMARK(normalize_orders)->RangeMultiplier(10)->Range(1, 100'000);
