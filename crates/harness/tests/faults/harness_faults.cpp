#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "harness/checks.hpp"
#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "harness/thread.hpp"
#include "support/test_platform.hpp"
#include "support/unit_test_row.hpp"

// Tests that misbehave in every way that could lose a failure or the report.
namespace {

void a_passes() {}

void b_fails() { CHECK_EQ(1, 2); }

void c_swallowed_check() {
    try {
        CHECK_EQ(1, 2);
    } catch (...) {
        // As code under test might.
    }
}

void d_check_on_own_thread() {
    harness::thread helper([] {
        std::cout << "from the helper thread\n";
        CHECK_EQ(3, 4);
    });
    helper.join();
}

void e_segfault() {
    std::cout << "before the crash\n";
    // Read at run time, so that the compiler cannot see the write is to null.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

void f_abort() { std::abort(); }

void g_uncaught_on_thread() {
    std::thread lost([] { throw std::runtime_error("lost"); });
    lost.join();
}

// Exiting while other tests may run is what this test is for.
void h_exit_zero() { std::exit(0); }  // NOLINT(concurrency-mt-unsafe)

void i_sleeps() { std::this_thread::sleep_for(std::chrono::minutes(10)); }

// A depth that the recursion never reaches, read at run time.
volatile int bottom = -1;

// Not a tail call, and each frame holds a buffer that the optimizer must keep.
int recurse(int depth) {
    if (depth == bottom) return 0;
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

void j_stack_overflow() { (void)recurse(0); }

struct NullWhat : std::exception {
    [[nodiscard]] const char* what() const noexcept override { return nullptr; }
};

void k_null_what() { throw NullWhat{}; }

// Past std::cout: each of these reaches the standard descriptors by itself.
void l_prints_stdio() {
    (void)std::printf("printf line\n");
    (void)std::puts("puts line");
    (void)std::fprintf(stderr, "stderr line\n");
    write_to_standard_output_descriptor("raw line\n");
}

// Writes after its test has ended, on a thread of no test.
void m_thread_prints_late() {
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::cout << "late cout line\n";
        (void)std::printf("late printf line\n");
    }).detach();
}

const harness::TestDescriptor tests[] = {
    unit_test<a_passes>("a_passes"),
    unit_test<b_fails>("b_fails"),
    unit_test<c_swallowed_check>("c_swallowed_check"),
    unit_test<d_check_on_own_thread>("d_check_on_own_thread"),
    unit_test<e_segfault>("e_segfault"),
    unit_test<f_abort>("f_abort"),
    unit_test<g_uncaught_on_thread>("g_uncaught_on_thread"),
    unit_test<h_exit_zero>("h_exit_zero"),
    unit_test<i_sleeps>("i_sleeps"),
    unit_test<j_stack_overflow>("j_stack_overflow"),
    unit_test<k_null_what>("k_null_what"),
    unit_test<l_prints_stdio>("l_prints_stdio"),
    unit_test<m_thread_prints_late>("m_thread_prints_late"),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
