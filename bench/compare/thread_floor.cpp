#include <pthread.h>

#include <string>
#include <thread>
#include <vector>

#include "workload.hpp"

// The least that a harness running each test on a fresh, named thread must
// spend: create, name and join one thread after another, and nothing else.
int main() {
    const std::size_t count = workload::count_from("BENCH_TESTS", 10'000);
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) names.push_back(workload::numbered("trivial_", i));
    for (const std::string& name : names) {
        std::thread thread([&name] { pthread_setname_np(pthread_self(), name.c_str()); });
        thread.join();
    }
    return 0;
}
