#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/test.hpp"

// The bounds of the section of test entries, which the linker defines
// (harness/test_section.hpp).
extern "C" const harness::TestRegistration* const __start_harness_tests[];  // NOLINT(bugprone-reserved-identifier)
extern "C" const harness::TestRegistration* const __stop_harness_tests[];   // NOLINT(bugprone-reserved-identifier)

namespace harness {

namespace {

// Makes the section, and so its bounds, also in an executable that registers
// no test.
HARNESS_TEST_SECTION_ENTRY_ const TestRegistration* const no_test = nullptr;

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

// The descriptor of a registered test; its rows', less their names and functions.
TestDescriptor described(const TestRegistration& registration) {
    const TestAttributes& attributes = registration.attributes;
    TestDescriptor test{.name = registration.name,
                        .ignore = attributes.ignore,
                        .source_file = source_path(registration.where),
                        .start_line = registration.where.line(),
                        .end_line = registration.where.line(),
                        .test_type = attributes.kind,
                        .runs_alone = attributes.runs_alone,
                        .function = registration.function};
    if (attributes.ignore_message != nullptr) test.ignore_message = attributes.ignore_message;
    test.should_panic.expectation = attributes.should_panic;
    if (attributes.expected_message != nullptr) test.should_panic.expected_message = attributes.expected_message;
    return test;
}

}  // namespace

std::string row_test_name(std::string_view base, std::string_view label, std::size_t index) {
    std::string name(base);
    name += "::";
    if (label.empty()) return name + std::to_string(index);
    for (const char character : label) append_escaped(name, character);
    return name;
}

std::vector<TestDescriptor> TestRegistration::all() {
    std::vector<TestDescriptor> tests;
    for (const TestRegistration* const* entry = __start_harness_tests; entry != __stop_harness_tests; ++entry) {
        const TestRegistration* registration = *entry;
        if (registration == nullptr) continue;
        TestDescriptor test = described(*registration);
        if (registration->rows == nullptr) {
            tests.push_back(std::move(test));
            continue;
        }
        const TestRows& rows = *registration->rows;
        for (std::size_t index = 0; index < rows.count; ++index) {
            TestDescriptor& row = tests.emplace_back(test);
            row.name = row_test_name(registration->name, rows.label(index), index);
            row.function = rows.functions[index];
        }
    }
    // The order of the entries is the order in which the files happen to be
    // linked, which tells nothing.
    std::ranges::stable_sort(tests, {}, &TestDescriptor::name);
    return tests;
}

}  // namespace harness
