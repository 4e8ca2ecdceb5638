#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace harness {

// Where a test's name, such as `outer::inner::sizes<std::pair<int, long>>`,
// divides into the parts of its path: the places of its "::" that stand
// outside <...>, in order. A `>` that closes nothing is taken as text.
[[nodiscard]] std::vector<std::size_t> name_part_separators(std::string_view name);

}  // namespace harness
