#pragma once

#include "harness/test_descriptor.hpp"

// A table row of the fixtures: a unit test named `name` whose body is `Body`.
template <void (*Body)()>
constexpr harness::TestDescriptor unit_test(const char* name) {
    return {.name = name, .test_type = harness::TestKind::unit, .function = harness::test_function<Body>};
}
