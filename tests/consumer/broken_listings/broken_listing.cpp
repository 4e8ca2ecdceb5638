#include <chrono>
#include <cstdio>
#include <thread>

// Answers a test listing as a harness executable never should.
int main() {
#if defined(LISTING_fails)
    (void)std::fputs("cannot list\n", stderr);
    return 3;
#elif defined(LISTING_hangs)
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 0;
#else
    std::puts("first: test\nnot a listing line");
    return 0;
#endif
}
