/*
 * Rounds a duration once to whole output units, then splits those into seconds and fraction, so
 * that a carry reaches the seconds.
 */
#include "text/time_format.hpp"

#include <string>

namespace harness {

std::string seconds_text(std::chrono::nanoseconds time, int decimals) {
    // Integer arithmetic keeps the rounding exact for every duration.
    std::int64_t unit = 1'000'000'000;
    // Nine decimals are the limit: a tenth division would bring the divisor below to 0.
    for (int i = 0; i < decimals; ++i) unit /= 10;
    const std::int64_t units = (time.count() + unit / 2) / unit;
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string text = std::to_string(units / scale);
    if (decimals > 0) {
        const std::string fraction = std::to_string(units % scale);
        text += '.';
        // Puts back leading zeros: 105 units at two decimals leave "5", padded to "05".
        text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text + "s";
}

}  // namespace harness
