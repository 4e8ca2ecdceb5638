#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "execution/test_result.hpp"

namespace harness {

// What a fresh process that goes on with a run tells the process that started
// it, one message per event, on their channel. Tests are named by their index
// in the table, which both processes share.
enum class RelayTag : char { start = 's', running_long = 'l', result = 'r', not_run = 'n', finish = 'f' };

struct RelayMessage {
    RelayTag tag = RelayTag::finish;
    std::size_t test = 0;
    // Of a result.
    TestResult result;
    // Of a test not run: why.
    std::string reason;
    // Of the finish: whether something beyond the tests' results failed the
    // run, and whether it was stopped before its tests had all ended.
    bool failed_beyond_results = false;
    bool stopped = false;
};

void append_relay_message(std::string& out, const RelayMessage& message);

// Takes the channel's bytes as they come and gives the messages they hold.
class RelayDecoder {
public:
    void feed(std::string_view bytes) { pending_.append(bytes); }
    // The next whole message; none until its last byte has come. Throws
    // std::runtime_error on bytes that no message begins with.
    [[nodiscard]] std::optional<RelayMessage> next();

private:
    std::string pending_;
    std::size_t read_ = 0;
};

// Where a run goes on: the tests of the table to run, in their order, the
// time left of the run's own limit, and the number its next thread takes.
struct Continuation {
    std::vector<std::size_t> tests;
    std::optional<std::chrono::nanoseconds> time_left;
    std::uint64_t next_thread_number = 2;
};

// As a line of text for the environment: "TIME THREAD I,J,...", TIME "-" for none.
[[nodiscard]] std::string encode_continuation(const Continuation& continuation);
[[nodiscard]] std::optional<Continuation> decode_continuation(std::string_view text);

}  // namespace harness
