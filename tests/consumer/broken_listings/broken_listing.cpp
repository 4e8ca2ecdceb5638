#include <chrono>
#include <cstdio>
#include <thread>

// Answers a test listing as a harness executable never should, or with a
// library's banner before its tests.
int main() {
#if defined(LISTING_fails)
    (void)std::fputs("cannot list\n", stderr);
    return 3;
#elif defined(LISTING_hangs)
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
#elif defined(LISTING_prints_a_banner)
    std::puts("mylib 1.2 initialised\nfirst: test");
    return 0;
#else
    std::puts("mylib 1.2 initialised");
    return 0;
#endif
}
