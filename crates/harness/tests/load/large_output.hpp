#pragma once

// What harness_load's test prints, and what its floor in bench/ writes: the
// same bytes, so that the two are measured alike.

#include <cstddef>
#include <cstdlib>
#include <string>

namespace load {

constexpr std::size_t mebibyte = std::size_t{1024} * 1024;

// LOAD_OUTPUT_MIB, or 100.
inline long output_mebibytes() {
    const char* mebibytes = std::getenv("LOAD_OUTPUT_MIB");  // NOLINT(concurrency-mt-unsafe): nothing sets variables
    return mebibytes != nullptr ? std::strtol(mebibytes, nullptr, 10) : 100;
}

// A mebibyte of lines rich in what the formats must escape or split.
inline std::string output_block() {
    const std::string line = "line with \"quotes\", ]]> and <? markers\tand a tab\n";
    std::string block;
    while (block.size() < mebibyte) block += line;
    block.resize(mebibyte);
    return block;
}

}  // namespace load
