#include <cstdio>
#include <cstdlib>

#include "workload.hpp"

// Prints the iterations of workload::burn that take the given milliseconds of
// CPU, so that both harnesses' burn tests get the same count.
int main(int argc, char** argv) {
    const double milliseconds = argc > 1 ? std::strtod(argv[1], nullptr) : 5.0;
    std::printf("%llu\n", static_cast<unsigned long long>(workload::calibrated_iterations(milliseconds)));
    return 0;
}
