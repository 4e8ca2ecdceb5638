#include "report_stream.hpp"

namespace harness {

void ReportStream::write(std::string_view bytes) {
    if (std::optional<std::string> error = platform::write_stream(platform::Stream::output, bytes)) {
        throw ReportWriteError(std::move(*error));
    }
}

}  // namespace harness
