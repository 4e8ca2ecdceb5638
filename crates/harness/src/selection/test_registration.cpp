#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "harness/test.hpp"
#include "selection/registered_names.hpp"

// The bounds of the section of test entries, which the linker defines
// (harness/test_section.hpp).
extern "C" const harness::TestRegistration* const __start_harness_tests[];  // NOLINT(bugprone-reserved-identifier)
extern "C" const harness::TestRegistration* const __stop_harness_tests[];   // NOLINT(bugprone-reserved-identifier)

namespace harness {

namespace {

// Makes the section, and so its bounds, also in an executable that registers
// no test.
HARNESS_TEST_SECTION_ENTRY_ const TestRegistration* const no_test = nullptr;

// The descriptor of a registered test, named with its namespaces; its rows'
// and types', less their names and functions.
TestDescriptor described(const TestRegistration& registration) {
    const TestAttributes& attributes = registration.attributes;
    TestDescriptor test{.name = namespace_path(registration.declared_in) + registration.name,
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

void add_rows(std::vector<TestDescriptor>& tests, const TestDescriptor& table, const TestRows& rows) {
    std::vector<std::string> labels;
    labels.reserve(rows.count);
    for (std::size_t index = 0; index < rows.count; ++index) labels.push_back(rows.label(index));
    std::vector<std::string> names = row_test_names(table.name, labels);
    for (std::size_t index = 0; index < rows.count; ++index) {
        TestDescriptor& row = tests.emplace_back(table);
        row.name = std::move(names[index]);
        row.row_function = rows.run;
        row.row = index;
    }
}

void add_types(std::vector<TestDescriptor>& tests, const TestDescriptor& list, const TestTypes& types) {
    std::vector<std::string> names = typed_test_names(list.name, types.written);
    for (std::size_t index = 0; index < names.size(); ++index) {
        TestDescriptor& typed = tests.emplace_back(list);
        typed.name = std::move(names[index]);
        typed.function = types.functions[index];
    }
}

}  // namespace

std::vector<TestDescriptor> TestRegistration::all() {
    std::vector<TestDescriptor> tests;
    for (const TestRegistration* const* entry = __start_harness_tests; entry != __stop_harness_tests; ++entry) {
        const TestRegistration* registration = *entry;
        if (registration == nullptr) continue;
        TestDescriptor test = described(*registration);
        if (registration->rows != nullptr) {
            add_rows(tests, test, *registration->rows);
        } else if (registration->types != nullptr) {
            add_types(tests, test, *registration->types);
        } else {
            tests.push_back(std::move(test));
        }
    }
    // The order of the entries is the order in which the files happen to be
    // linked, which tells nothing.
    std::ranges::stable_sort(tests, {}, &TestDescriptor::name);
    return tests;
}

}  // namespace harness
