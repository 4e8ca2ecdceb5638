// A small stock-keeping library: the code that the adopting project tests.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

class Stock {
public:
    // An item not seen before starts from zero, as `operator[]` inserts it so.
    void receive(const std::string& item, int count) { counts_[item] += count; }

    void ship(const std::string& item, int count) {
        auto found = counts_.find(item);
        // Throwing before the subtraction leaves the count as it was.
        if (found == counts_.end() || found->second < count) throw std::out_of_range("not enough " + item);
        found->second -= count;
    }

    [[nodiscard]] int count(const std::string& item) const {
        // `find` does not insert, so asking about an unknown item adds no entry.
        auto found = counts_.find(item);
        return found == counts_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int> counts_;
};
