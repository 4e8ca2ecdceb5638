#include "cli/time_limits.hpp"

#include <algorithm>
#include <cstdint>

#include "cli/positive_variable.hpp"

namespace harness {

namespace {

// Longer than any run: a century of seconds.
constexpr std::uint64_t longest_seconds = 100ULL * 365 * 24 * 60 * 60;

// What the run keeps back of Bazel's time for its report: a tenth of it, at
// most five seconds.
std::chrono::milliseconds before_the_end(std::chrono::seconds limit) {
    const std::chrono::milliseconds margin =
        std::min<std::chrono::milliseconds>(std::chrono::seconds(5), std::chrono::milliseconds(limit) / 10);
    return std::chrono::milliseconds(limit) - margin;
}

}  // namespace

std::variant<TimeLimits, EnvironmentStop> read_time_limits(const VariableLookup& lookup) {
    TimeLimits limits;
    auto per_test = read_positive_variable(lookup, variable::test_timeout, longest_seconds);
    if (auto* stop = std::get_if<EnvironmentStop>(&per_test)) return std::move(*stop);
    if (const auto seconds = std::get<std::optional<std::uint64_t>>(per_test)) {
        limits.per_test = std::chrono::seconds(*seconds);
    }
    auto whole_run = read_positive_variable(lookup, variable::bazel_test_timeout, longest_seconds);
    if (auto* stop = std::get_if<EnvironmentStop>(&whole_run)) return std::move(*stop);
    if (const auto seconds = std::get<std::optional<std::uint64_t>>(whole_run)) {
        limits.whole_run = before_the_end(std::chrono::seconds(*seconds));
    }
    return limits;
}

}  // namespace harness
