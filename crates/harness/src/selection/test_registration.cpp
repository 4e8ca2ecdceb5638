#include <algorithm>

#include "harness/test.hpp"

namespace harness {

namespace {

// Registrations happen during static initialization, on one thread, and are
// only read afterwards, so a plain list needs no lock.
constinit const TestRegistration* registered_tests = nullptr;

}  // namespace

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
