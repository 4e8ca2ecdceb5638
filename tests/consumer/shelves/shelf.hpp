#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace shelves {

// Items in the order they were put on; the oldest is taken first.
template <class Item>
class Shelf {
public:
    explicit Shelf(std::size_t room) : room_(room) {}

    // False, and the shelf unchanged, when it is full.
    bool put(Item item) {
        if (items_.size() == room_) return false;
        items_.push_back(std::move(item));
        return true;
    }

    std::optional<Item> take() {
        if (items_.empty()) return std::nullopt;
        Item oldest = std::move(items_.front());
        items_.pop_front();
        return oldest;
    }

    [[nodiscard]] std::size_t count() const noexcept { return items_.size(); }
    [[nodiscard]] bool full() const noexcept { return items_.size() == room_; }

private:
    std::size_t room_;
    std::deque<Item> items_;
};

}  // namespace shelves
