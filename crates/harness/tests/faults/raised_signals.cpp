#include <csignal>

#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/unit_test_row.hpp"

// Tests that send their own process a signal that asks it to end, and then
// return at once, racing the report of the signal.
namespace {

template <int number>
void raises() {
    (void)std::raise(number);
}

const harness::TestDescriptor tests[] = {
    unit_test<raises<SIGTERM>>("raises_sigterm"), unit_test<raises<SIGHUP>>("raises_sighup"),
    unit_test<raises<SIGQUIT>>("raises_sigquit"), unit_test<raises<SIGUSR1>>("raises_sigusr1"),
    unit_test<raises<SIGUSR2>>("raises_sigusr2"), unit_test<raises<SIGALRM>>("raises_sigalrm"),
    unit_test<raises<SIGPIPE>>("raises_sigpipe"),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
