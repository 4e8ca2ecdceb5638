/*
 * Tries the sources in turn and takes the first that gives a number; a stop from reading the
 * variable is returned at once, not papered over with the processor count.
 */
#include "cli/thread_count.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "cli/positive_variable.hpp"
#include "platform/platform.hpp"

namespace harness {

std::variant<std::size_t, EnvironmentStop> thread_count(const RunOptions& options, const VariableLookup& lookup) {
    if (options.test_threads) return *options.test_threads;
    // Capping the value at what size_t holds keeps the cast below from cutting it.
    auto count = read_positive_variable(lookup, variable::test_threads, std::numeric_limits<std::size_t>::max());
    if (auto* stop = std::get_if<EnvironmentStop>(&count)) return std::move(*stop);
    if (const auto number = std::get<std::optional<std::uint64_t>>(count)) return static_cast<std::size_t>(*number);
    return platform::available_processors().value_or(1);
}

}  // namespace harness
