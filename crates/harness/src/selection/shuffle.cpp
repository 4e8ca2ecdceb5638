/*
 * Reorders tests by a seed and supplies one from the clock. shuffle_tests hashes the names,
 * combines the hash with the seed and lets the resulting generator choose the swaps. A change to a
 * constant, or to the number or order of draws, changes the order that a known seed gives.
 */
#include "selection/shuffle.hpp"

#include <chrono>
#include <utility>

namespace harness {

namespace {

constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnv_prime = 0x100000001b3ULL;

std::uint64_t names_hash(const std::vector<const TestDescriptor*>& tests) {
    std::uint64_t hash = fnv_offset;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= fnv_prime;
    };
    for (const TestDescriptor* test : tests) {
        for (const char c : test->name) add(static_cast<unsigned char>(c));
        // The closing zero keeps the names `ab`, `c` apart from `a`, `bc`.
        add(0);
    }
    return hash;
}

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t state) noexcept : state_(state) {}

    std::uint64_t next() noexcept {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound): draws that fall in the incomplete last block of
    // the 64-bit range are drawn again.
    std::uint64_t below(std::uint64_t bound) noexcept {
        // This is 2^64 mod `bound`, by unsigned wrap-around. For 10 it is 6, so draws 0 to 5 are
        // rejected and the rest form whole blocks of 10. `bound` must not be zero; the shuffle
        // passes 2 or more.
        const std::uint64_t rejected = (0 - bound) % bound;
        while (true) {
            const std::uint64_t draw = next();
            if (draw >= rejected) return draw % bound;
        }
    }

private:
    std::uint64_t state_;
};

}  // namespace

void shuffle_tests(std::vector<const TestDescriptor*>& tests, std::uint64_t seed) {
    // Hashed before the first swap, since the hash depends on the incoming order.
    SplitMix64 generator(SplitMix64(seed ^ names_hash(tests)).next());
    for (std::size_t i = tests.size(); i > 1; --i) {
        // `j` may equal `i - 1`, which leaves the test in place; without that choice some orders
        // could never come up.
        const auto j = static_cast<std::size_t>(generator.below(i));
        std::swap(tests[i - 1], tests[j]);
    }
}

std::uint64_t seed_from_clock() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
}

}  // namespace harness
