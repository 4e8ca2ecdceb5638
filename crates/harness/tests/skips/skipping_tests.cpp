// Tests that skip themselves at run time in every way the harness knows, for
// black-box tests of how each report shows them.
#include <iostream>
#include <thread>

#include "harness/checks.hpp"
#include "harness/skip.hpp"
#include "harness/test.hpp"
#include "harness/thread.hpp"

HARNESS_TEST(a_passes) { std::cout << "shown with --show-output\n"; }

HARNESS_TEST(b_skips) {
    std::cout << "never shown: the test skipped\n";
    harness::skip("needs the carrier's sandbox");
}

HARNESS_TEST(c_skips_through_a_catch_all) {
    try {
        harness::skip("the catch-all cannot undo it");
    } catch (...) {
        // Code under test that swallows everything.
    }
}

HARNESS_TEST(d_skips_on_its_own_thread) {
    harness::thread worker([] { harness::skip("the worker found no sandbox"); });
}

HARNESS_TEST(e_should_fail_and_skips, harness::should_fail()) { harness::skip("nothing to fail against"); }

// Ignored by its attribute with the reason that b_skips gives: the reports show both alike.
HARNESS_TEST(f_ignored, harness::ignored("needs the carrier's sandbox")) {}

HARNESS_TEST(g_fails_before_it_skips) {
    try {
        CHECK(1 + 1 == 3);
    } catch (...) {
    }
    harness::skip("too late to skip");
}

HARNESS_TEST(h_skips_on_a_thread_of_no_test) {
    std::thread stray([] {
        try {
            harness::skip("belongs to no test");
        } catch (...) {
            // Kept from ending the process.
        }
    });
    stray.join();
}
