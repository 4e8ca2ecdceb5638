#include <algorithm>

#include "harness/test_descriptor.hpp"

namespace harness {

// The build maps the workspace root away from the names the compiler records,
// so only the separators differ from the path reports show.
std::string source_path(std::source_location where) {
    std::string path(where.file_name());
    std::ranges::replace(path, '/', '\\');
    return path;
}

}  // namespace harness
