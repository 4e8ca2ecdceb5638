#pragma once

#include <span>

#include "harness/test_descriptor.hpp"

namespace harness {

// Runs the table's tests as the process's command line asks. Returns 0 when
// every selected test passed or when only help or the list was asked for;
// otherwise ends the process itself with status 101.
int run_registered_tests(std::span<const TestDescriptor> table);

// The same for the tests that HARNESS_TEST registered (harness/test.hpp).
int run_registered_tests();

}  // namespace harness
