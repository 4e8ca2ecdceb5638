#include "harness/skip.hpp"

#include "execution/current_thread.hpp"
#include "execution/failure_report.hpp"
#include "execution/test_skip.hpp"

namespace harness {

void skip(std::string_view reason) {
    // Before unwinding, so that no handler on the way can undo the skip.
    if (!record_skip(reason)) write_stopped_test_report("skipped outside any test", reason);
    throw TestSkip{};
}

}  // namespace harness
