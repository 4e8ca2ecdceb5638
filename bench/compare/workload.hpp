#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

// What the workloads on both harnesses share, so that they do the same work.
namespace workload {

// A count from the environment, so that one build serves runs of any size;
// the argument lists belong to the harnesses.
inline std::size_t count_from(const char* variable, std::size_t fallback) {
    const char* value = std::getenv(variable);  // NOLINT(concurrency-mt-unsafe): read before any thread starts
    if (value == nullptr || *value == '\0') return fallback;
    return static_cast<std::size_t>(std::strtoull(value, nullptr, 10));
}

// Short enough for the 15 bytes that a thread's name keeps.
inline std::string numbered(const char* prefix, std::size_t number) {
    char text[32];
    (void)std::snprintf(text, sizeof text, "%s%05zu", prefix, number);
    return text;
}

// CPU work that the optimizer cannot drop or shorten.
inline void burn(std::uint64_t iterations) {
    volatile std::uint64_t counter = 0;
    for (std::uint64_t i = 0; i < iterations; ++i) counter = counter + 1;
}

inline double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Iterations of burn() that take `milliseconds` of CPU: the fastest of a few
// tries, as a slower one was interrupted.
inline std::uint64_t calibrated_iterations(double milliseconds) {
    std::uint64_t trial = 1'000'000;
    double best = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        double seconds = 0;
        while (true) {
            const double start = thread_cpu_seconds();
            burn(trial);
            seconds = thread_cpu_seconds() - start;
            if (seconds >= 0.05) break;
            trial *= 2;
        }
        const double rate = static_cast<double>(trial) / seconds;
        if (rate > best) best = rate;
    }
    return static_cast<std::uint64_t>(best * milliseconds / 1000.0);
}

// The burn tests' iterations: as calibrated once by the caller, or here.
inline std::uint64_t burn_iterations() {
    const std::size_t given = count_from("BENCH_BURN_ITERATIONS", 0);
    return given != 0 ? given : calibrated_iterations(5.0);
}

}  // namespace workload
