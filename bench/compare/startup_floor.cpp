#include <memory>
#include <thread>

// The least that a run of three tests, each on a fresh thread, must spend:
// the C++ runtime's start-up, then three threads running at once, each making
// one allocation (its first, which on glibc sets up the thread's arena), and
// joined.
int main() {
    constexpr int tests = 3;
    std::thread threads[tests];
    for (std::thread& thread : threads) {
        thread = std::thread([] {
            // Kept from the optimizer, which may drop a new/delete pair.
            const std::unique_ptr<volatile int> value(new int(0));
            *value = 1;
        });
    }
    for (std::thread& thread : threads) thread.join();
    return 0;
}
