/*
 * Runs the registered test table and returns the harness's exit code.
 */
#include "harness/run.hpp"
#include "registered_tests.hpp"

int main() { return harness::run_registered_tests(registered_tests); }
