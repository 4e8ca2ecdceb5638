#pragma once

#include <catch2/catch.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "workload.hpp"

namespace workload {

// Registers `count` Catch2 test cases named `prefix` and a number, all
// running `body`; the registry keeps only views of the names, which live in
// what this returns.
inline std::vector<std::string> register_catch2_tests(const char* prefix, std::size_t count, void (*body)()) {
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(numbered(prefix, i));
        const Catch::AutoReg registered(Catch::makeTestInvoker(body), CATCH_INTERNAL_LINEINFO, Catch::StringRef(),
                                        Catch::NameAndTags{names.back(), Catch::StringRef()});
    }
    return names;
}

}  // namespace workload
