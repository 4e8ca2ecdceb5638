#include <algorithm>

#include "harness/test_descriptor.hpp"
#include "platform/platform.hpp"

namespace harness {

// The build maps the workspace root away from the names the compiler records;
// between folders stands the system's own separator, so that terminals and
// editors open the path.
std::string source_path(SourcePosition where) {
    std::string path(where.file_name());
    std::ranges::replace(path, '/', platform::path_separator());
    return path;
}

}  // namespace harness
