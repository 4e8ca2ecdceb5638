// The floor that reporting a large captured output is measured against: the
// same bytes appended to a string as harness_load's test prints them, then
// written once. With "reserved" the string is sized first, so that its growth
// copies and touches nothing twice.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* mebibytes = std::getenv("LOAD_OUTPUT_MIB");  // NOLINT(concurrency-mt-unsafe): one thread
    const long count = mebibytes != nullptr ? std::strtol(mebibytes, nullptr, 10) : 100;
    const std::string line = "line with \"quotes\", ]]> and <? markers\tand a tab\n";
    std::string block;
    constexpr std::size_t mebibyte = std::size_t{1024} * 1024;
    while (block.size() < mebibyte) block += line;
    block.resize(mebibyte);
    std::string output;
    if (argc > 1 && std::strcmp(argv[1], "reserved") == 0) output.reserve(static_cast<std::size_t>(count) * mebibyte);
    for (long i = 0; i < count; ++i) output += block;
    return std::fwrite(output.data(), 1, output.size(), stdout) == output.size() ? 0 : 1;
}
