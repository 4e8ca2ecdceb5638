#include <sched.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "workload.hpp"

// The burn tests' work on bare threads, one per available processor, taking
// the next test as each finishes: the wall time that this machine, as loaded
// right now, allows any harness.
int main() {
    const std::uint64_t iterations = workload::burn_iterations();
    const std::size_t count = workload::count_from("BENCH_BURN_TESTS", 240);
    cpu_set_t set;
    CPU_ZERO(&set);
    const int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(processors));
    for (int i = 0; i < processors; ++i) {
        threads.emplace_back([&] {
            while (next.fetch_add(1) < count) workload::burn(iterations);
        });
    }
    for (std::thread& thread : threads) thread.join();
    return 0;
}
