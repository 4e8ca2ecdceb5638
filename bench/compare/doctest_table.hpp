#pragma once

#include <doctest/doctest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "workload.hpp"

namespace workload {

// Registers `count` doctest test cases named `prefix` and a number, all
// running `body`; the registry keeps only pointers to the names, which live
// in what this returns.
inline std::vector<std::string> register_doctest_tests(const char* prefix, std::size_t count, void (*body)()) {
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(numbered(prefix, i));
        doctest::detail::regTest(
            doctest::detail::TestCase(body, __FILE__, __LINE__, doctest_detail_test_suite_ns::getCurrentTestSuite()) *
            names.back().c_str());
    }
    return names;
}

}  // namespace workload
