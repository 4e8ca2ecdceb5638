#include "harness/note.hpp"

#include <utility>

namespace harness {

namespace {

// Only a pointer, so that the thread's storage needs no destructor.
constinit thread_local Note* innermost = nullptr;

}  // namespace

Note::Note(std::string text) : text_(std::move(text)), outer_(innermost) { innermost = this; }

Note::~Note() {
    // Notes end in the reverse order of their making unless one is kept on
    // the heap past an inner one; then it is taken out of the middle.
    if (innermost == this) {
        innermost = outer_;
        return;
    }
    for (Note* inner = innermost; inner != nullptr; inner = inner->outer_) {
        if (inner->outer_ == this) {
            inner->outer_ = outer_;
            return;
        }
    }
}

const Note* innermost_note() noexcept { return innermost; }

std::string fill_placeholders(std::string_view format, std::initializer_list<std::string_view> arguments) {
    std::string text;
    const std::string_view* next = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char following = i + 1 < format.size() ? format[i + 1] : '\0';
        if ((c == '{' || c == '}') && following == c) {
            text += c;
            ++i;
        } else if (c == '{' && following == '}' && next != arguments.end()) {
            text += *next++;
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace harness
