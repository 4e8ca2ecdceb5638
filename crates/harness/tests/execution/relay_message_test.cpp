/*
 * Checks the two encodings that carry a run's progress: binary relay messages and the one-line
 * text of a continuation. The relay tests append sample messages to one byte string, feed it to a
 * decoder in pieces of different sizes and compare what comes out field by field. The continuation
 * tests encode, decode and compare. Both decoders must also refuse malformed input, the relay
 * decoder by throwing and the continuation decoder by returning nothing.
 */
#include "execution/relay_message.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using harness::Continuation;
using harness::RelayDecoder;
using harness::RelayMessage;
using harness::RelayTag;
using harness::ResultKind;
using harness::TestResult;

// The values are chosen to show mistakes. Test 300 does not fit in one byte, and the output holds
// a zero byte, so its length of 8 is given. The two times differ by one nanosecond, and each
// finish message sets a different flag, so that swapped fields would be noticed.
std::vector<RelayMessage> sample_messages() {
    return {
        {.tag = RelayTag::start, .test = 3},
        {.tag = RelayTag::running_long, .test = 300},
        {.tag = RelayTag::result,
         .test = 3,
         .result = TestResult{.kind = ResultKind::failed,
                              .captured_output = std::string_view("out\n\0put", 8),
                              .exec_time = std::chrono::nanoseconds(1'234'567'890'123),
                              .duration = std::chrono::nanoseconds(1'234'567'890'124),
                              .failure_message = "assertion `1 == 2` failed",
                              .failure_position = "a.cpp:3:5",
                              .timed_out = true}},
        {.tag = RelayTag::result, .test = 4, .result = TestResult{.kind = ResultKind::ignored, .skip_reason = ""}},
        {.tag = RelayTag::not_run, .test = 5, .reason = "not run: why"},
        {.tag = RelayTag::finish, .failed_beyond_results = true},
        {.tag = RelayTag::finish, .stopped = true},
    };
}

void expect_same(const RelayMessage& got, const RelayMessage& sent) {
    EXPECT_EQ(got.tag, sent.tag);
    EXPECT_EQ(got.test, sent.test);
    EXPECT_EQ(got.result.kind, sent.result.kind);
    EXPECT_EQ(got.result.captured_output.view(), sent.result.captured_output.view());
    EXPECT_EQ(got.result.exec_time, sent.result.exec_time);
    EXPECT_EQ(got.result.duration, sent.result.duration);
    EXPECT_EQ(got.result.failure_message, sent.result.failure_message);
    EXPECT_EQ(got.result.failure_position, sent.result.failure_position);
    EXPECT_EQ(got.result.skip_reason, sent.result.skip_reason);
    EXPECT_EQ(got.result.timed_out, sent.result.timed_out);
    EXPECT_EQ(got.reason, sent.reason);
    EXPECT_EQ(got.failed_beyond_results, sent.failed_beyond_results);
    EXPECT_EQ(got.stopped, sent.stopped);
}

// However the channel cuts the bytes, each message comes whole, once, in order.
TEST(RelayDecoder, GivesEachMessageWholeWhateverPiecesTheBytesComeIn) {
    const std::vector<RelayMessage> sent = sample_messages();
    std::string bytes;
    for (const RelayMessage& message : sent) harness::append_relay_message(bytes, message);
    // One byte at a time cuts inside every field, seven shifts the cuts from message to message,
    // and the full size delivers everything in one feed.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
        SCOPED_TRACE(piece);
        RelayDecoder decoder;
        std::vector<RelayMessage> got;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            // `substr` shortens the last piece when fewer bytes are left. The decoder is drained
            // after each feed, so `next` must give nothing while a message is incomplete and may
            // give several after one feed.
            decoder.feed(std::string_view(bytes).substr(at, piece));
            while (std::optional<RelayMessage> message = decoder.next()) got.push_back(std::move(*message));
        }
        ASSERT_EQ(got.size(), sent.size());
        for (std::size_t at = 0; at < sent.size(); ++at) expect_same(got[at], sent[at]);
    }
}

TEST(RelayDecoder, RefusesBytesThatBeginNoMessage) {
    RelayDecoder decoder;
    decoder.feed("x");
    EXPECT_THROW((void)decoder.next(), std::runtime_error);
    RelayDecoder kindless;
    std::string bytes;
    harness::append_relay_message(bytes, {.tag = RelayTag::result, .test = 1});
    // Index 9 follows one byte of tag and eight bytes of test number. The rest of the message is
    // well formed, so only the changed kind can cause the refusal.
    bytes[1 + 8] = 9;  // after the tag and the test's number: the result's kind
    kindless.feed(bytes);
    EXPECT_THROW((void)kindless.next(), std::runtime_error);
}

TEST(Continuation, ComesBackAsItWasSent) {
    const Continuation sent{
        .tests = {7, 0, 199}, .time_left = std::chrono::nanoseconds(2'500'000'000), .next_thread_number = 54};
    // The text holds the nanoseconds left, the next thread number and the tests joined by commas.
    // The tests keep the order given, 7,0,199, and are not sorted.
    EXPECT_EQ(harness::encode_continuation(sent), "2500000000 54 7,0,199");
    const std::optional<Continuation> got = harness::decode_continuation(harness::encode_continuation(sent));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->tests, sent.tests);
    EXPECT_EQ(got->time_left, sent.time_left);
    EXPECT_EQ(got->next_thread_number, 54U);
    // A dash in the first field means that no time limit applies.
    const std::optional<Continuation> untimed = harness::decode_continuation("- 2 5");
    ASSERT_TRUE(untimed.has_value());
    EXPECT_FALSE(untimed->time_left.has_value());
    EXPECT_EQ(untimed->tests, std::vector<std::size_t>{5});
}

TEST(Continuation, RefusesTextThatIsNotOne) {
    // These cover missing fields, a bad or negative time, empty entries in the list, a wrong
    // separator and a plus sign.
    for (const char* text : {"", "-", "- 2", "x 2 1", "-1 2 1", "- 2 1,", "- 2 ,1", "- 2 1,,2", "- 2 1;2", "- +2 1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(harness::decode_continuation(text).has_value());
    }
}

}  // namespace
