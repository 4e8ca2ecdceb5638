#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace harness {

// Where a text pass's output goes, a few kilobytes at a time, when it does not
// go into a string: so that a large text's output need not be held whole.
using TextSink = std::function<void(std::string_view)>;

// Output gathered in a local buffer and appended to the string (or handed to
// the sink) a few kilobytes at a time, so that a pass can copy bytes in
// fixed-size pieces where it keeps fewer, which it could not do in the
// string's own storage without zeroing it first. A pass writes through a
// cursor of its own, which stays in a register because nothing else can reach
// it, and hands it back when done.
class StagedOutput {
public:
    // How many bytes a piece that copy_piece copies may hold, and copies.
    static constexpr std::size_t piece_size = 32;
    using Piece = std::array<char, piece_size>;

    // Precondition: `text` is at most `piece_size` bytes.
    static constexpr Piece piece(std::string_view text) {
        Piece bytes{};
        for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = text[i];
        return bytes;
    }

    // Copies `length` bytes, at most `piece_size`, from `from` by copying
    // `piece_size` bytes; returns the end of the kept ones.
    static char* copy_piece(char* to, const char* from, std::size_t length) {
        std::memcpy(to, from, piece_size);
        return to + length;
    }

    // Copies `length` bytes from `from` in pieces of `piece_size`; returns
    // the end of the kept ones.
    static char* copy_run(char* to, const char* from, std::size_t length) {
        std::size_t copied = 0;
        do {
            std::memcpy(to + copied, from + copied, piece_size);
            copied += piece_size;
        } while (copied < length);
        return to + length;
    }

    StagedOutput(std::string& out, std::span<char> buffer, std::size_t expected_size)
        : out_(&out), buffer_(buffer.data()), cursor_(buffer.data()), end_(buffer.data() + buffer.size()) {
        out_->reserve(out_->size() + expected_size);
    }
    StagedOutput(const TextSink& sink, std::span<char> buffer)
        : sink_(&sink), buffer_(buffer.data()), cursor_(buffer.data()), end_(buffer.data() + buffer.size()) {}
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    ~StagedOutput() = default;

    // Where to write up to `size` bytes, counting those written past what is
    // kept; wrote_up_to then tells where the kept ones end.
    // Precondition: `size` is at most the buffer's size.
    [[nodiscard]] char* room(std::size_t size) {
        if (static_cast<std::size_t>(end_ - cursor_) < size) flush();
        return cursor_;
    }

    void wrote_up_to(char* end) { cursor_ = end; }

    // Appends what is staged; call once, after the last write.
    void finish() { flush(); }

private:
    void flush() {
        if (out_ != nullptr) {
            out_->append(buffer_, cursor_);
        } else if (cursor_ != buffer_) {
            (*sink_)(std::string_view(buffer_, static_cast<std::size_t>(cursor_ - buffer_)));
        }
        cursor_ = buffer_;
    }

    std::string* out_ = nullptr;
    const TextSink* sink_ = nullptr;
    char* const buffer_;
    char* cursor_;
    char* const end_;
};

}  // namespace harness
