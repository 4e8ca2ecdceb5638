/*
 * Defines two encodings: the binary messages that a fresh process sends about its tests, and the
 * line of text that tells such a process where to go on. Each message is a tag byte followed by
 * fields in a fixed order, so append_relay_message and the decoder, with read_result, must change
 * together. RelayDecoder parses from the first unread byte and moves on only past a whole message,
 * which lets bytes arrive in pieces of any size. The continuation's text is read strictly, and
 * anything malformed gives no value at all.
 */
#include "execution/relay_message.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace harness {

namespace {

// Lowest byte first, eight bytes whatever the value: 258 becomes 2, 1 and six zeros. The reader
// relies on this width and order.
void append_number(std::string& out, std::uint64_t number) {
    char bytes[sizeof number];
    for (char& byte : bytes) {
        byte = static_cast<char>(number & 0xFFU);
        number >>= 8U;
    }
    out.append(bytes, sizeof bytes);
}

// The length goes first, so the text may hold any bytes and needs no terminator.
void append_text(std::string& out, std::string_view text) {
    append_number(out, text.size());
    out.append(text);
}

// The flag keeps an empty text apart from none: '1' with a length of zero against a lone '0'.
void append_optional_text(std::string& out, const std::optional<std::string>& text) {
    out += text ? '1' : '0';
    if (text) append_text(out, *text);
}

// Reads a message's fields from the bytes that have come; each read is false
// once they run out before the message's end.
class FieldReader {
public:
    // Only a view is held, so the bytes must stay unchanged while the reader is in use.
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

    bool number(std::uint64_t& value) {
        if (bytes_.size() < sizeof value) return false;
        value = 0;
        // Goes from the last byte down, as the lowest was written first. The cast to unsigned char
        // keeps bytes above 127 from being sign-extended into the higher bits.
        for (std::size_t at = sizeof value; at-- > 0;) value = (value << 8U) | static_cast<unsigned char>(bytes_[at]);
        bytes_.remove_prefix(sizeof value);
        return true;
    }
    bool byte(char& value) {
        if (bytes_.empty()) return false;
        value = bytes_.front();
        bytes_.remove_prefix(1);
        return true;
    }
    bool text(std::string& value) {
        std::uint64_t size = 0;
        // When the text is still incomplete its length has already been consumed; that does no
        // harm, as the decoder starts a new reader from the tag next time.
        if (!number(size) || bytes_.size() < size) return false;
        value.assign(bytes_.substr(0, size));
        bytes_.remove_prefix(size);
        return true;
    }
    bool optional_text(std::optional<std::string>& value) {
        char present = '0';
        if (!byte(present)) return false;
        // Absent is a successful read that leaves the value as it was; false would mean that more
        // bytes are needed.
        if (present == '0') return true;
        return text(value.emplace());
    }
    [[nodiscard]] std::size_t left() const noexcept { return bytes_.size(); }

private:
    std::string_view bytes_;
};

bool read_result(FieldReader& fields, TestResult& result) {
    char kind = 0;
    char timed_out = '0';
    char timed = '0';
    std::uint64_t time = 0;
    std::uint64_t duration = 0;
    std::string output;
    // The order is that of append_relay_message, and the first field that is not there yet ends
    // the reading.
    if (!fields.byte(kind) || !fields.byte(timed_out) || !fields.byte(timed) || !fields.number(time) ||
        !fields.number(duration) || !fields.optional_text(result.failure_message) ||
        !fields.optional_text(result.failure_position) || !fields.optional_text(result.skip_reason) ||
        !fields.text(output)) {
        return false;
    }
    // Checked before the cast, so that only values up to the last enumerator become a ResultKind.
    if (kind < 0 || kind > static_cast<char>(ResultKind::ignored)) throw std::runtime_error("a result of no kind");
    result.kind = static_cast<ResultKind>(kind);
    result.timed_out = timed_out == '1';
    // The number is always sent, as zero where no time was taken; the flag alone tells a measured
    // zero from none.
    if (timed == '1') result.exec_time = std::chrono::nanoseconds(static_cast<std::int64_t>(time));
    result.duration = std::chrono::nanoseconds(static_cast<std::int64_t>(duration));
    result.captured_output = CapturedText(output);
    return true;
}

}  // namespace

void append_relay_message(std::string& out, const RelayMessage& message) {
    out += static_cast<char>(message.tag);
    switch (message.tag) {
        case RelayTag::start:
        case RelayTag::running_long: append_number(out, message.test); break;
        case RelayTag::result:
            append_number(out, message.test);
            out += static_cast<char>(message.result.kind);
            out += message.result.timed_out ? '1' : '0';
            out += message.result.exec_time ? '1' : '0';
            append_number(out, static_cast<std::uint64_t>(
                                   message.result.exec_time.value_or(std::chrono::nanoseconds{0}).count()));
            append_number(out, static_cast<std::uint64_t>(message.result.duration.count()));
            append_optional_text(out, message.result.failure_message);
            append_optional_text(out, message.result.failure_position);
            append_optional_text(out, message.result.skip_reason);
            append_text(out, message.result.captured_output.view());
            break;
        case RelayTag::not_run:
            append_number(out, message.test);
            append_text(out, message.reason);
            break;
        case RelayTag::finish:
            out += message.failed_beyond_results ? '1' : '0';
            out += message.stopped ? '1' : '0';
            break;
    }
}

std::optional<RelayMessage> RelayDecoder::next() {
    FieldReader fields(std::string_view(pending_).substr(read_));
    char tag = 0;
    if (!fields.byte(tag)) return std::nullopt;
    RelayMessage message;
    // The tag may be any byte here, which the enum's fixed underlying type can hold; the switch
    // rejects the unknown ones.
    message.tag = static_cast<RelayTag>(tag);
    std::uint64_t test = 0;
    bool whole = false;
    switch (message.tag) {
        case RelayTag::start:
        case RelayTag::running_long: whole = fields.number(test); break;
        case RelayTag::result: whole = fields.number(test) && read_result(fields, message.result); break;
        case RelayTag::not_run: whole = fields.number(test) && fields.text(message.reason); break;
        case RelayTag::finish: {
            char failed = '0';
            char stopped = '0';
            whole = fields.byte(failed) && fields.byte(stopped);
            message.failed_beyond_results = failed == '1';
            message.stopped = stopped == '1';
            break;
        }
        default: throw std::runtime_error("bytes that begin no message");
    }
    // `read_` has not moved, so the same message is parsed again from its tag once more bytes are
    // fed.
    if (!whole) return std::nullopt;
    message.test = static_cast<std::size_t>(test);
    // With 100 bytes held and a first message of 30, `read_` becomes 30 and nothing is erased. If
    // the next message ends at 60, twice that exceeds 100, so the 60 bytes go and 40 remain. An
    // erase thus moves fewer bytes than it removes.
    read_ = pending_.size() - fields.left();
    // What was read goes once it is most of what is held.
    if (read_ * 2 > pending_.size()) {
        pending_.erase(0, read_);
        read_ = 0;
    }
    return message;
}

// Five seconds left, thread 12 and tests 3 and 7 give "5000000000 12 3,7". With no tests the text
// ends in the second space, which decodes to an empty list.
std::string encode_continuation(const Continuation& continuation) {
    std::string text = continuation.time_left ? std::to_string(continuation.time_left->count()) : "-";
    text += ' ';
    text += std::to_string(continuation.next_thread_number);
    text += ' ';
    for (std::size_t at = 0; at < continuation.tests.size(); ++at) {
        if (at > 0) text += ',';
        text += std::to_string(continuation.tests[at]);
    }
    return text;
}

std::optional<Continuation> decode_continuation(std::string_view text) {
    // A number that fills the text it is given, and nothing else.
    const auto whole_number = [](std::string_view digits, auto& value) {
        // from_chars may stop early, as at the x of "12x", and reports numbers too large for the
        // type; the end and the error are therefore both checked.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc{} && end == digits.data() + digits.size() && !digits.empty();
    };
    const std::size_t first_space = text.find(' ');
    const std::size_t second_space =
        first_space == std::string_view::npos ? first_space : text.find(' ', first_space + 1);
    if (second_space == std::string_view::npos) return std::nullopt;
    Continuation continuation;
    const std::string_view time = text.substr(0, first_space);
    if (time != "-") {
        std::int64_t nanoseconds = 0;
        // A negative time parses as a number but is no time left, so it is refused.
        if (!whole_number(time, nanoseconds) || nanoseconds < 0) return std::nullopt;
        continuation.time_left = std::chrono::nanoseconds(nanoseconds);
    }
    if (!whole_number(text.substr(first_space + 1, second_space - first_space - 1), continuation.next_thread_number)) {
        return std::nullopt;
    }
    const std::string_view tests = text.substr(second_space + 1);
    for (std::size_t begin = 0; begin < tests.size();) {
        // After the last comma find gives npos, and the minimum makes the text's end close the
        // last number.
        const std::size_t end = std::min(tests.find(',', begin), tests.size());
        std::size_t index = 0;
        if (!whole_number(tests.substr(begin, end - begin), index)) return std::nullopt;
        continuation.tests.push_back(index);
        begin = end + 1;
        // A begin equal to the size means a trailing comma: "3," ends its number at 1 and begins
        // again at 2, its size. After a proper last number begin is one past the size, and the
        // loop ends.
        if (begin == tests.size()) return std::nullopt;
    }
    return continuation;
}

}  // namespace harness
