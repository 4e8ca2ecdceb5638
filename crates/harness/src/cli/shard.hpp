#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "cli/command_line.hpp"

namespace harness {

// One of the shards that a caller spreads the selection over: the tests whose
// position in the selection leaves `index` when divided by `total`.
struct Shard {
    std::uint64_t index;
    std::uint64_t total;
};

// TEST_TOTAL_SHARDS and TEST_SHARD_INDEX: absent when neither is set, a stop
// when only one is, or when they are no numbers, or the index is not below the
// total.
[[nodiscard]] std::variant<std::optional<Shard>, EnvironmentStop> read_shard(const VariableLookup& lookup);

}  // namespace harness
