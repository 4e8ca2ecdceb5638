#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

namespace harness {

// A test's captured output: one block of bytes that grows in place where the
// system can (a large block is remapped, not copied), so that a large output
// is not held twice while it grows. When memory runs out it keeps what it
// has and ends with a note, rather than throw into the writes of the test.
class CapturedText {
public:
    // Ends a text that memory ran out for.
    static constexpr std::string_view lost_note =
        "\nnote: the rest of the captured output was lost for lack of memory\n";

    CapturedText() noexcept = default;
    // Implicit, so that a text can stand where a captured output is expected.
    CapturedText(std::string_view text) noexcept;  // NOLINT(google-explicit-constructor)
    CapturedText(const char* text) noexcept
        : CapturedText(std::string_view(text)) {}  // NOLINT(google-explicit-constructor)
    CapturedText(const CapturedText& other) noexcept;
    CapturedText& operator=(const CapturedText& other) noexcept;
    CapturedText(CapturedText&& other) noexcept;
    CapturedText& operator=(CapturedText&& other) noexcept;
    ~CapturedText();

    void append(std::string_view bytes) noexcept;
    CapturedText& operator+=(std::string_view bytes) noexcept {
        append(bytes);
        return *this;
    }

    [[nodiscard]] std::string_view view() const noexcept { return {bytes_, size_}; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }

    friend bool operator==(const CapturedText& text, std::string_view other) noexcept { return text.view() == other; }
    friend std::ostream& operator<<(std::ostream& out, const CapturedText& text) { return out << text.view(); }

private:
    // Makes room for `size` bytes and the note; false when memory ran out.
    bool reserve(std::size_t size) noexcept;
    void release() noexcept;

    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool lost_ = false;
};

}  // namespace harness
