#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "harness/render.hpp"
#include "harness/source_position.hpp"

namespace harness {

// Stops the running test: its report, naming the position, goes into the
// test's captured output, and the runner records the failure.
[[noreturn]] void fail_check(const std::string& message, const SourcePosition& where);

[[nodiscard]] std::string equality_message(std::string_view left, std::string_view right);
[[nodiscard]] std::string condition_message(const SourcePosition& where);
[[nodiscard]] std::string index_message(std::size_t length, std::size_t index);

template <class Left, class Right>
[[nodiscard]] bool values_equal(const Left& left, const Right& right) {
    if constexpr (CountLike<Left> && CountLike<Right>) {
        return std::cmp_equal(left, right);
    } else {
        return left == right;
    }
}

// The checks are reached through object-like macros so that the position is
// where the macro's name stands while the checked expressions keep their own
// positions: inside a function-like macro's arguments the compiler would
// report every position as the macro's.
struct EqualityCheck {
    SourcePosition where;

    template <class Left, class Right>
    void operator()(const Left& left, const Right& right) const {
        if (!values_equal(left, right)) fail_check(equality_message(rendered(left), rendered(right)), where);
    }
};

struct ConditionCheck {
    SourcePosition where;

    void operator()(bool holds) const {
        if (!holds) fail_check(condition_message(where), where);
    }
};

// An entry number that remembers where it was written.
struct Index {
    std::size_t value;
    SourcePosition where;

    // Implicit, so that list[i] records the position of the subscript.
    Index(std::size_t index, SourcePosition at = SourcePosition::current()) noexcept  // NOLINT
        : value(index), where(at) {}
};

// A list whose reads by entry number are checked against its length.
template <class List>
class Checked {
public:
    explicit Checked(List list) : list_(std::move(list)) {}

    [[nodiscard]] std::size_t size() const noexcept { return std::ranges::size(list_); }
    [[nodiscard]] bool empty() const noexcept { return std::ranges::empty(list_); }
    [[nodiscard]] auto begin() const { return std::ranges::begin(list_); }
    [[nodiscard]] auto end() const { return std::ranges::end(list_); }
    [[nodiscard]] const List& list() const noexcept { return list_; }

    [[nodiscard]] decltype(auto) operator[](Index index) const {
        if (index.value >= size()) fail_check(index_message(size(), index.value), index.where);
        return list_[index.value];
    }

private:
    List list_;
};

}  // namespace harness

// CHECK_EQ(left, right): the two values are equal.
#define CHECK_EQ \
    ::harness::EqualityCheck { ::harness::SourcePosition::current() }
// CHECK(condition): the condition holds. Its failure message quotes the
// condition as written, read from the embedded source of the test file.
#define CHECK \
    ::harness::ConditionCheck { ::harness::SourcePosition::current() }
