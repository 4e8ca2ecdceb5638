/*
 * Keeps a per-thread pointer to the running test; scopes nest, each putting back on destruction
 * the test it replaced.
 */
#include "execution/running_test.hpp"

namespace harness {

namespace {

thread_local RunningTest* current_test = nullptr;

}  // namespace

RunningTest* running_test() noexcept { return current_test; }

RunningTestScope::RunningTestScope(RunningTest& test) noexcept : previous_(current_test) { current_test = &test; }

RunningTestScope::~RunningTestScope() { current_test = previous_; }

}  // namespace harness
