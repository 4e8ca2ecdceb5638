#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "service/optional_text.hpp"

namespace service {

// Readable failure messages: absent and empty must be told apart.
inline void PrintTo(const OptionalText& text, std::ostream* out) {
    if (text.is_none()) {
        *out << "none";
    } else {
        *out << "some(" << testing::PrintToString(*text) << ")";
    }
}

}  // namespace service

namespace service_test {

// Names each instantiated case after its table entry.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& case_info) const {
        return case_info.param.name;
    }
};

}  // namespace service_test
