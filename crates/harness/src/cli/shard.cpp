/*
 * Reads the shard settings from two environment variables that must be set together, and settles
 * the total before the index because the total bounds it. An inconsistent pair ends in a stop
 * whose message quotes the value concerned.
 */
#include "cli/shard.hpp"

#include <limits>
#include <string>

#include "cli/decimal.hpp"
#include "cli/positive_variable.hpp"

namespace harness {

std::variant<std::optional<Shard>, EnvironmentStop> read_shard(const VariableLookup& lookup) {
    const std::optional<std::string> index_text = lookup(variable::shard_index);
    auto total = read_positive_variable(lookup, variable::total_shards, std::numeric_limits<std::uint64_t>::max());
    if (auto* stop = std::get_if<EnvironmentStop>(&total)) return std::move(*stop);
    const std::optional<std::uint64_t> shards = std::get<std::optional<std::uint64_t>>(total);
    if (!shards) {
        if (!index_text) return std::nullopt;
        return EnvironmentStop{std::string(variable::shard_index) + " is `" + *index_text + "`, but " +
                               std::string(variable::total_shards) + " is not set."};
    }
    // Rewritten from the number, so a total given as `+04` appears as `4` in the messages below.
    const std::string total_text = std::to_string(*shards);
    if (!index_text) {
        return EnvironmentStop{std::string(variable::total_shards) + " is `" + total_text + "`, but " +
                               std::string(variable::shard_index) + " is not set."};
    }
    const auto index = parse_unsigned(*index_text, std::numeric_limits<std::uint64_t>::max());
    const auto* parsed = std::get_if<std::uint64_t>(&index);
    // Indexes count from 0: with a total of 4, the values 0 to 3 pass and 4 stops the run. The
    // total is at least 1 here, as read_positive_variable refuses 0.
    if (parsed == nullptr || *parsed >= *shards) {
        return EnvironmentStop{std::string(variable::shard_index) + " is `" + *index_text +
                               "`, should be an integer below " + std::string(variable::total_shards) + " (`" +
                               total_text + "`)."};
    }
    return Shard{.index = *parsed, .total = *shards};
}

}  // namespace harness
