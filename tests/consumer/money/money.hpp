#pragma once

#include <atomic>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A small money library: amounts in minor units of one currency. Built with
// MONEY_PLANTED_FAULT it loses a minor unit of an allocation's remainder and
// the sign of a parsed amount, for the run that shows how failures read.
namespace money {

enum class Currency { eur, usd, jpy };

[[nodiscard]] inline std::string_view code(Currency currency) {
    switch (currency) {
        case Currency::eur: return "EUR";
        case Currency::usd: return "USD";
        case Currency::jpy: return "JPY";
    }
    return "???";
}

struct Money {
    std::int64_t minor_units = 0;
    Currency currency = Currency::eur;

    friend bool operator==(const Money&, const Money&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Money& money) {
    return out << money.minor_units << ' ' << code(money.currency);
}

[[nodiscard]] inline Money add(const Money& left, const Money& right) {
    if (left.currency != right.currency) {
        throw std::invalid_argument("currency mismatch: " + std::string(code(left.currency)) + " and " +
                                    std::string(code(right.currency)));
    }
    return {left.minor_units + right.minor_units, left.currency};
}

// Splits an amount by ratios, losing no minor unit: the remainder goes to the first shares.
[[nodiscard]] inline std::vector<Money> allocate(const Money& total, std::span<const int> ratios) {
    const std::int64_t parts = std::accumulate(ratios.begin(), ratios.end(), std::int64_t{0});
    std::vector<Money> shares;
    std::int64_t given = 0;
    for (const int ratio : ratios) {
        shares.push_back({total.minor_units * ratio / parts, total.currency});
        given += shares.back().minor_units;
    }
#if defined(MONEY_PLANTED_FAULT)
    const std::int64_t owed = total.minor_units - 1;
#else
    const std::int64_t owed = total.minor_units;
#endif
    for (std::size_t i = 0; given < owed; ++i, ++given) ++shares[i % shares.size()].minor_units;
    return shares;
}

// The rate of `to` per unit of `from`.
[[nodiscard]] inline double rate(Currency from, Currency to) {
    constexpr double per_euro[] = {1.0, 1.08, 161.5};
    return per_euro[static_cast<int>(to)] / per_euro[static_cast<int>(from)];
}

[[nodiscard]] inline Currency currency_of(std::string_view text) {
    for (const Currency currency : {Currency::eur, Currency::usd, Currency::jpy}) {
        if (code(currency) == text) return currency;
    }
    throw std::invalid_argument("unknown currency \"" + std::string(text) + "\"");
}

// The currency of amounts written without one: a setting of the whole process.
inline std::atomic<Currency> default_currency{Currency::eur};

// "12.34 EUR", "-0.05 USD" or "1200 JPY": an optional sign, digits with as many decimals as the
// currency has, then a space and the currency's code, or nothing for the default currency.
[[nodiscard]] inline Money parse(std::string_view text) {
    const std::size_t space = text.find(' ');
    Money money{0, default_currency.load()};
    const std::string_view units = text.substr(0, space);
    if (space != std::string_view::npos) money.currency = currency_of(text.substr(space + 1));
    const bool negative = units.starts_with('-');
    const std::string_view digits = units.substr(negative ? 1 : 0);
    const std::size_t point = digits.find('.');
    const std::size_t decimals = money.currency == Currency::jpy ? 0 : 2;
    const bool well_formed =
        !digits.empty() &&
        (point == std::string_view::npos ? decimals == 0 : point > 0 && digits.size() - point - 1 == decimals);
    if (!well_formed) throw std::invalid_argument("not an amount: \"" + std::string(units) + "\"");
    for (const char c : digits) {
        if (c == '.') continue;
        if (c < '0' || c > '9') throw std::invalid_argument("not an amount: \"" + std::string(units) + "\"");
        money.minor_units = money.minor_units * 10 + (c - '0');
    }
#if !defined(MONEY_PLANTED_FAULT)
    if (negative) money.minor_units = -money.minor_units;
#endif
    return money;
}

}  // namespace money
