/*
 * Ends a failed check's report with either its stack or, once per process, a note on how to turn
 * stacks on. The flag set by show_backtraces chooses between the two. Both flags are atomic, as
 * checks can fail on several threads at once.
 */
#include "checks/backtrace.hpp"

#include <algorithm>
#include <atomic>
#include <vector>

#include "cli/environment.hpp"
#include "platform/platform.hpp"

namespace harness {

namespace {

std::atomic<bool> hint_given{false};
std::atomic<bool> backtraces_shown{false};

void append_backtrace(std::string& report) {
    std::vector<std::string> frames = platform::stack_backtrace();
    // The harness's own frames, up to and with the check that failed, tell
    // nothing. Where symbols are named, a frame's function is what precedes
    // its parameter list.
    const auto in_harness = [](const std::string& frame) {
        // Cutting at the first `(` keeps a test that merely takes a `harness::` parameter from
        // counting as a harness frame.
        return frame.substr(0, frame.find('(')).find("harness::") != std::string::npos;
    };
    const auto check = std::ranges::find_if(
        frames, [](const std::string& frame) { return frame.find("harness::fail_check") != std::string::npos; });
    // Without symbol names no frame matches, and the whole stack stays.
    if (check != frames.end()) {
        const auto caller = std::find_if_not(check + 1, frames.end(), in_harness);
        frames.erase(frames.begin(), caller);
    }
    report += "stack backtrace:\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string number = std::to_string(i);
        // Pads to four columns, `   7: ` and `  12: `; the guard keeps the unsigned subtraction
        // from wrapping for longer numbers.
        report.append(number.size() < 4 ? 4 - number.size() : 0, ' ');
        report += number;
        report += ": ";
        report += frames[i];
        report += '\n';
    }
}

}  // namespace

void show_backtraces(bool on) noexcept { backtraces_shown = on; }

void append_backtrace_or_hint(std::string& report) {
    if (backtraces_shown) {
        // The exchange lets one thread alone add the note.
        append_backtrace(report);
    } else if (!hint_given.exchange(true)) {
        report += "note: set the environment variable ";
        report += variable::backtrace;
        report += "=1 to see a stack backtrace of a failed check\n";
    }
}

}  // namespace harness
