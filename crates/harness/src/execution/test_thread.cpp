#include <exception>
#include <string>

#include "execution/check_failure.hpp"
#include "execution/current_thread.hpp"
#include "execution/failure_report.hpp"
#include "execution/test_output.hpp"
#include "execution/test_skip.hpp"
#include "harness/thread.hpp"

namespace harness::thread_detail {

std::shared_ptr<TestContext> current_test_context() noexcept { return current_test_shared(); }

void run_as_part_of(const std::shared_ptr<TestContext>& test, void (*body)(void*), void* state) noexcept {
    const ThreadScope scope(test, {unnamed_thread, take_thread_number()});
    try {
        body(state);
    } catch (const CheckFailure&) {
        // The check recorded its failure before it threw.
    } catch (const TestSkip&) {
        // So did the skip.
    } catch (...) {
        // A failure to report it ends in std::terminate, as this cannot throw.
        const std::string message = exception_message(std::current_exception());
        write_stopped_test_report("ended by an exception", message);
        record_failure(message);
    }
    write_kept_test_output();
}

}  // namespace harness::thread_detail
