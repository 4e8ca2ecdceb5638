#pragma once

#include <cstdint>
#include <vector>

#include "harness/test_descriptor.hpp"

namespace harness {

// Permutes the tests by a generator started from the seed and from their
// names, so that the same seed and the same tests always give the same
// order, on every system and with every standard library.
//
// The names, in their given order and each followed by a zero byte, are
// hashed with 64-bit FNV-1a; the hash and the seed, mixed by SplitMix64, start
// a SplitMix64 stream, and a Fisher-Yates shuffle from the last position down
// draws each index below n by rejection, without bias.
void shuffle_tests(std::vector<const TestDescriptor*>& tests, std::uint64_t seed);

// The seed of a run that shuffles without one: the wall clock's nanoseconds
// since the Unix epoch, truncated to 64 bits.
[[nodiscard]] std::uint64_t seed_from_clock();

}  // namespace harness
