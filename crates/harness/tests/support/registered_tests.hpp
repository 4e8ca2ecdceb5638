#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "harness/test_descriptor.hpp"

// The names of the tests, in their order.
inline std::vector<std::string> names_of(const std::vector<harness::TestDescriptor>& tests) {
    std::vector<std::string> names;
    names.reserve(tests.size());
    for (const harness::TestDescriptor& test : tests) names.push_back(test.name);
    return names;
}

// The test of that name; there must be one.
inline const harness::TestDescriptor& named(const std::vector<harness::TestDescriptor>& tests, std::string_view name) {
    for (const harness::TestDescriptor& test : tests) {
        if (test.name == name) return test;
    }
    throw std::invalid_argument("no test named " + std::string(name));
}
