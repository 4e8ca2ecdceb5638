/*
 * Checks how the shard settings are read from two variables, without touching the real
 * environment. Each table row becomes a map, the map becomes a lookup function, and `read_shard`
 * runs on it. The result is a variant: either an optional shard, empty when neither variable is
 * set, or a stop that carries the message.
 */
#include "cli/shard.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

using Variables = std::map<std::string, std::string, std::less<>>;

// The map is moved into the lambda, so the lookup owns its data and stays valid after this
// function returns. A name not in the map gives `nullopt`, while an empty string is returned as a
// value. `find` takes the `string_view` directly because `std::less<>` allows mixed key types.
harness::VariableLookup variables(Variables values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

TEST(ReadShard, ReadsTheIndexAndTheTotal) {
    struct Case {
        Variables values;
        std::optional<std::uint64_t> index;
        std::uint64_t total;
    };
    // The last row uses the largest 64-bit total with the index one below it, so a narrower or
    // signed parse would fail here.
    const Case cases[] = {
        {{}, std::nullopt, 0},
        {{{"TEST_TOTAL_SHARDS", "1"}, {"TEST_SHARD_INDEX", "0"}}, 0, 1},
        {{{"TEST_TOTAL_SHARDS", "4"}, {"TEST_SHARD_INDEX", "3"}}, 3, 4},
        {{{"TEST_TOTAL_SHARDS", "+4"}, {"TEST_SHARD_INDEX", "+2"}}, 2, 4},
        {{{"TEST_TOTAL_SHARDS", "18446744073709551615"}, {"TEST_SHARD_INDEX", "18446744073709551614"}},
         18446744073709551614U,
         18446744073709551615U},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        const auto shard = harness::read_shard(variables(c.values));
        ASSERT_TRUE(std::holds_alternative<std::optional<harness::Shard>>(shard));
        const auto& read = std::get<std::optional<harness::Shard>>(shard);
        // Must stop the test on a mismatch: past this line a present `read` means `c.index` is
        // present too, so dereferencing it is valid. The row without variables ends at the
        // `continue`, and its total of 0 is not compared.
        ASSERT_EQ(read.has_value(), c.index.has_value());
        if (!read) continue;
        EXPECT_EQ(read->index, *c.index);
        EXPECT_EQ(read->total, c.total);
    }
}

TEST(ReadShard, AWrongOrMissingValueStopsTheRun) {
    struct Case {
        Variables values;
        std::string message;
    };
    // Indexes count from zero, so with a total of 3 the index 3 is already out of range. The `+3`
    // row expects `3` in the message: the total is shown as parsed, not as written.
    const Case cases[] = {
        {{{"TEST_TOTAL_SHARDS", "0"}, {"TEST_SHARD_INDEX", "0"}},
         "TEST_TOTAL_SHARDS is `0`, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", "three"}, {"TEST_SHARD_INDEX", "0"}},
         "TEST_TOTAL_SHARDS is `three`, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", ""}, {"TEST_SHARD_INDEX", "0"}},
         "TEST_TOTAL_SHARDS is ``, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "3"}},
         "TEST_SHARD_INDEX is `3`, should be an integer below TEST_TOTAL_SHARDS (`3`)."},
        {{{"TEST_TOTAL_SHARDS", "+3"}, {"TEST_SHARD_INDEX", "7"}},
         "TEST_SHARD_INDEX is `7`, should be an integer below TEST_TOTAL_SHARDS (`3`)."},
        {{{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "-1"}},
         "TEST_SHARD_INDEX is `-1`, should be an integer below TEST_TOTAL_SHARDS (`3`)."},
        {{{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "first"}},
         "TEST_SHARD_INDEX is `first`, should be an integer below TEST_TOTAL_SHARDS (`3`)."},
        {{{"TEST_TOTAL_SHARDS", "3"}}, "TEST_TOTAL_SHARDS is `3`, but TEST_SHARD_INDEX is not set."},
        {{{"TEST_SHARD_INDEX", "1"}}, "TEST_SHARD_INDEX is `1`, but TEST_TOTAL_SHARDS is not set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.values));
        const auto shard = harness::read_shard(variables(c.values));
        ASSERT_TRUE(std::holds_alternative<harness::EnvironmentStop>(shard));
        EXPECT_EQ(std::get<harness::EnvironmentStop>(shard).message, c.message);
    }
}

}  // namespace
