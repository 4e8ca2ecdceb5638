#pragma once

#include <cstdio>
#include <cstdlib>

// A property that does not hold is a finding in every build type, not only
// where assertions are compiled in; the message names the property.
[[noreturn]] inline void fuzz_property_failed(const char* property, const char* file, int line) {
    (void)std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
    std::abort();
}

#define FUZZ_CHECK(condition) ((condition) ? void() : fuzz_property_failed(#condition, __FILE__, __LINE__))
