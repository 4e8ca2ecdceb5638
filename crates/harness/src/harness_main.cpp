#include "harness/run.hpp"

// The main of a test executable whose tests HARNESS_TEST registers.
int main() { return harness::run_registered_tests(); }
