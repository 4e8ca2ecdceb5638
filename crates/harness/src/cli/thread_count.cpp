#include "cli/thread_count.hpp"

#include <limits>
#include <string>

#include "cli/decimal.hpp"
#include "platform/platform.hpp"

namespace harness {

std::variant<std::size_t, EnvironmentStop> thread_count(const RunOptions& options, const VariableLookup& lookup) {
    if (options.test_threads) return *options.test_threads;
    if (const std::optional<std::string> value = lookup(variable::test_threads)) {
        const auto count = parse_unsigned(*value, std::numeric_limits<std::size_t>::max());
        const auto* number = std::get_if<std::uint64_t>(&count);
        if (number == nullptr || *number == 0) {
            return EnvironmentStop{std::string(variable::test_threads) + " is `" + *value +
                                   "`, should be a positive integer."};
        }
        return static_cast<std::size_t>(*number);
    }
    return platform::available_processors().value_or(1);
}

}  // namespace harness
