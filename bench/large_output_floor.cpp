// The floor that reporting a large captured output is measured against: the
// same bytes appended to a string as harness_load's test prints them, then
// written once. With "reserved" the string is sized first, so that its growth
// copies and touches nothing twice.
#include <cstdio>
#include <cstring>
#include <string>

#include "load/large_output.hpp"

int main(int argc, char** argv) {
    const long count = load::output_mebibytes();
    const std::string block = load::output_block();
    std::string output;
    if (argc > 1 && std::strcmp(argv[1], "reserved") == 0)
        output.reserve(static_cast<std::size_t>(count) * load::mebibyte);
    for (long i = 0; i < count; ++i) output += block;
    return std::fwrite(output.data(), 1, output.size(), stdout) == output.size() ? 0 : 1;
}
