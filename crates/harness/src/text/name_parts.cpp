/*
 * Scans the name once, tracking angle-bracket depth to find its top-level separators.
 */
#include "text/name_parts.hpp"

namespace harness {

std::vector<std::size_t> name_part_separators(std::string_view name) {
    std::vector<std::size_t> separators;
    std::size_t depth = 0;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name[at] == '<') {
            ++depth;
        } else if (name[at] == '>') {
            if (depth > 0) --depth;
        } else if (depth == 0 && name.substr(at, 2) == "::") {
            separators.push_back(at);
            // Steps over the second colon, so ":::" yields one separator, not two.
            ++at;
        }
    }
    return separators;
}

}  // namespace harness
