#pragma once

#include <array>

#include "harness/test_descriptor.hpp"

// The tests of shopify_sync_tests.cpp, for the executable's main.
extern const std::array<harness::TestDescriptor, 3> registered_tests;
