#include <algorithm>
#include <string>
#include <string_view>

#include "harness/test.hpp"

namespace harness {

namespace {

// Registrations happen during static initialization, on one thread, and are
// only read afterwards, so a plain list needs no lock.
constinit const TestRegistration* registered_tests = nullptr;

// A listing has one test a line, so a label must not end one, nor hide
// characters that a terminal acts on.
void append_escaped(std::string& text, char character) {
    switch (character) {
        case '\n': text += "\\n"; return;
        case '\r': text += "\\r"; return;
        case '\t': text += "\\t"; return;
        default: break;
    }
    const auto code = static_cast<unsigned char>(character);
    if (code >= 0x20 && code != 0x7f) {
        text += character;
        return;
    }
    constexpr std::string_view digits = "0123456789abcdef";
    text += "\\x";
    text += digits[code / 16];
    text += digits[code % 16];
}

}  // namespace

std::string row_test_name(std::string_view base, std::string_view label, std::size_t index) {
    std::string name(base);
    name += "::";
    if (label.empty()) return name + std::to_string(index);
    for (const char character : label) append_escaped(name, character);
    return name;
}

void TestRegistration::enlist() noexcept {
    next_ = registered_tests;
    registered_tests = this;
}

std::vector<TestDescriptor> TestRegistration::all() {
    std::vector<TestDescriptor> tests;
    for (const TestRegistration* registration = registered_tests; registration != nullptr;
         registration = registration->next_) {
        TestDescriptor& test = tests.emplace_back(registration->test_);
        test.start_line = registration->where_.line();
        test.end_line = registration->where_.line();
    }
    // The order of registration is the order in which the files happen to be
    // initialized, which tells nothing.
    std::ranges::stable_sort(tests, {}, &TestDescriptor::name);
    return tests;
}

}  // namespace harness
