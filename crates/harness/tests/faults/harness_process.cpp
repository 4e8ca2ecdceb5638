#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "harness/checks.hpp"
#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/test_platform.hpp"
#include "support/unit_test_row.hpp"

// Tests that touch the process around them: its exit, its signals and its
// environment.
namespace {

void fails() { CHECK_EQ(1, 2); }

// `yes` ends by SIGPIPE once `head` has its line; ignored, it would run on.
void pipeline_ends() {
    CHECK_EQ(std::system("yes | head -n1 > /dev/null"), 0);  // NOLINT(concurrency-mt-unsafe): starting it is the test
}

// Changes the environment while the other tests fail checks.
void sets_variables() {
    for (int i = 0; i < 20'000; ++i) set_variable("HARNESS_PROCESS_SETTING", std::to_string(i));
}

void checks_fail() {
    for (int i = 0; i < 50; ++i) {
        try {
            CHECK_EQ(i, -1);
        } catch (...) {
            // Each failure is recorded all the same; the test fails once.
        }
    }
}

// A check on a thread that the test starts without the harness belongs to no
// test: the test passes, and the run fails.
void thread_of_no_test_fails() {
    std::thread stray([] {
        try {
            CHECK_EQ(5, 6);
        } catch (...) {
            // Kept from ending the process.
        }
    });
    stray.join();
}

// Lines written a character at a time, as other tests write theirs.
template <char Letter>
void writes_lines() {
    for (int line = 0; line < 300; ++line) {
        for (int i = 0; i < 60; ++i) std::cout << Letter;
        std::cout << '\n';
    }
}

const harness::TestDescriptor tests[] = {
    unit_test<fails>("fails"),
    unit_test<pipeline_ends>("pipeline_ends"),
    unit_test<sets_variables>("sets_variables"),
    unit_test<checks_fail>("checks_fail_1"),
    unit_test<checks_fail>("checks_fail_2"),
    unit_test<checks_fail>("checks_fail_3"),
    unit_test<checks_fail>("checks_fail_4"),
    unit_test<checks_fail>("checks_fail_5"),
    unit_test<checks_fail>("checks_fail_6"),
    unit_test<checks_fail>("checks_fail_7"),
    unit_test<writes_lines<'a'>>("writes_lines_a"),
    unit_test<writes_lines<'b'>>("writes_lines_b"),
    unit_test<thread_of_no_test_fails>("thread_of_no_test_fails"),
};

void tell_that_exit_work_ran() { (void)std::fputs("atexit handler ran\n", stderr); }

}  // namespace

int main() {
    (void)std::atexit(tell_that_exit_work_ran);
    return harness::run_registered_tests(tests);
}
