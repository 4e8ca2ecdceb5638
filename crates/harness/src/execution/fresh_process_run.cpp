/*
 * Hands the tests of a run to a new process as encoded text and turns the bytes that come back
 * into calls on RunEvents. The start function gives either an object or the system's error, and
 * relay then reads, decodes and raises one message after another until the finish arrives. Along
 * the way it keeps a Progress for each table entry, which decides what is told of a test if the
 * bytes stop before the finish.
 */
#include "execution/fresh_process_run.hpp"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "cli/environment.hpp"

namespace harness {

namespace {

// Where each test of the table stands; `outside` for those not asked for.
enum class Progress { outside, waiting, started, ended };

}  // namespace

std::variant<FreshProcessRun, std::string> FreshProcessRun::start(const Continuation& continuation,
                                                                  const std::string& folder) {
    auto process =
        platform::start_fresh_process(variable::continued_run.data(), encode_continuation(continuation), folder);
    if (auto* error = std::get_if<std::string>(&process)) return std::move(*error);
    return FreshProcessRun(continuation, std::get<platform::FreshProcess>(process));
}

RelayOutcome FreshProcessRun::relay(std::span<const TestDescriptor> table, RunEvents& into) {
    // Indexed like the table, not like the continuation's list, because messages name tests by
    // table index. With a table of 5 and tests 1 and 3, entries 0, 2 and 4 stay `outside`.
    std::vector<Progress> progress(table.size(), Progress::outside);
    for (const std::size_t index : continuation_.tests) {
        if (index < table.size()) progress[index] = Progress::waiting;
    }
    // The size is compared first, so an index read from the channel never reaches past the array.
    const auto ours = [&](std::size_t test) { return test < table.size() && progress[test] != Progress::outside; };
    RelayDecoder decoder;
    bool finished = false;
    RelayOutcome outcome;
    // Left uninitialised: only what a read fills is decoded.
    std::array<char, std::size_t{64} * 1024> piece;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    try {
        // Not until the channel's end, which a child that a test forked may
        // hold long after the process has told its finish.
        while (!finished) {
            const std::size_t count = platform::read_fresh_process(process_, piece.data(), piece.size());
            // A read of nothing leaves `finished` false, so the loop below settles the tests that
            // have not ended.
            if (count == 0) break;
            decoder.feed(std::string_view(piece.data(), count));
            // One read may hold several messages or only part of one; the decoder keeps an
            // unfinished rest for the next read.
            while (std::optional<RelayMessage> message = decoder.next()) {
                if (message->tag == RelayTag::finish) {
                    finished = true;
                    outcome = {.failed_beyond_results = message->failed_beyond_results, .stopped = message->stopped};
                    break;
                }
                // Thrown to the handler below, so an unexpected index ends the relay just as
                // undecodable bytes do.
                if (!ours(message->test)) throw std::runtime_error("a test that was not asked for");
                const TestDescriptor& test = table[message->test];
                switch (message->tag) {
                    case RelayTag::start:
                        progress[message->test] = Progress::started;
                        into.test_start(test);
                        break;
                    case RelayTag::running_long: into.test_running_long(test); break;
                    case RelayTag::result:
                        progress[message->test] = Progress::ended;
                        into.test_result(test, message->result);
                        break;
                    case RelayTag::not_run:
                        progress[message->test] = Progress::ended;
                        into.test_not_run(test, message->reason);
                        break;
                    case RelayTag::finish: break;
                }
            }
        }
    } catch (const std::runtime_error&) {
        // What cannot be read is not trusted: the tests it would have told of
        // are told as if the process had ended there, before its finish.
    }
    // Called on both paths, with or without a finish; its text is used only in the notes below.
    const std::string ended = platform::finish_fresh_process(process_);
    if (finished) return outcome;
    for (const std::size_t index : continuation_.tests) {
        // Indexes beyond the table were given no progress above, so they are passed over here too.
        if (index >= table.size() || progress[index] == Progress::ended) continue;
        if (progress[index] == Progress::waiting) {
            into.test_not_run(table[index], "not run: the process that went on with the run ended: " + ended);
            continue;
        }
        const std::string note = "note: the process that went on with the run ended while this test ran: " + ended;
        into.test_result(table[index], TestResult{.kind = ResultKind::failed,
                                                  .captured_output = CapturedText("\n" + note + "\n"),
                                                  .failure_message = note});
    }
    // Without a finish the run counts as failed even if each test had told its result.
    return {.failed_beyond_results = true, .stopped = false};
}

}  // namespace harness
