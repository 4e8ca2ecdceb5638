#pragma once

#include <map>
#include <string>

// A warehouse's stock: the units on hand of each article. Built with
// STOCK_PLANTED_FAULT, a take leaves one unit too many behind, for the run that
// shows how failures read.
namespace stock {

class Stock {
public:
    void receive(const std::string& article, int units) { on_hand_[article] += units; }

    // Takes the units if that many are on hand.
    [[nodiscard]] bool take(const std::string& article, int units) {
        const auto found = on_hand_.find(article);
        if (found == on_hand_.end() || found->second < units) return false;
#ifdef STOCK_PLANTED_FAULT
        found->second -= units - 1;
#else
        found->second -= units;
#endif
        return true;
    }

    [[nodiscard]] int on_hand(const std::string& article) const {
        const auto found = on_hand_.find(article);
        return found == on_hand_.end() ? 0 : found->second;
    }

    [[nodiscard]] bool needs_reorder(const std::string& article, int reorder_point) const {
        return on_hand(article) <= reorder_point;
    }

private:
    std::map<std::string, int> on_hand_;
};

}  // namespace stock
