#pragma once

#include <string>

#include "harness/checks.hpp"
#include "stock/stock.hpp"

namespace stock {

// A check that several tests share: a failure is reported here, with the
// condition quoted from this header's embedded text.
inline void check_on_hand(const Stock& stock, const std::string& article, int units) {
    CHECK(stock.on_hand(article) == units);
}

}  // namespace stock
