#include "execution/captured_text.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace harness {

namespace {

// Below this, a block doubles; above, it grows by an eighth, which a block
// the system maps by itself does in place.
constexpr std::size_t doubling_limit = std::size_t{1} << 20;
constexpr std::size_t smallest_block = 256;

}  // namespace

CapturedText::CapturedText(std::string_view text) noexcept { append(text); }

CapturedText::CapturedText(const CapturedText& other) noexcept { append(other.view()); }

CapturedText& CapturedText::operator=(const CapturedText& other) noexcept {
    if (this != &other) {
        CapturedText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CapturedText::CapturedText(CapturedText&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      lost_(std::exchange(other.lost_, false)) {}

CapturedText& CapturedText::operator=(CapturedText&& other) noexcept {
    if (this != &other) {
        release();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        lost_ = std::exchange(other.lost_, false);
    }
    return *this;
}

CapturedText::~CapturedText() { release(); }

void CapturedText::release() noexcept {
    std::free(bytes_);  // NOLINT(cppcoreguidelines-no-malloc): the block grows by realloc
    bytes_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

bool CapturedText::reserve(std::size_t size) noexcept {
    const std::size_t needed = size + lost_note.size();
    if (needed < size) return false;
    if (needed <= capacity_) return true;
    const std::size_t grown = capacity_ < doubling_limit ? 2 * capacity_ : capacity_ + capacity_ / 8;
    const std::size_t capacity = std::max({needed, grown, smallest_block});
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): realloc grows a large block in place
    void* bytes = std::realloc(bytes_, capacity);
    if (bytes == nullptr) return false;
    bytes_ = static_cast<char*>(bytes);
    capacity_ = capacity;
    return true;
}

void CapturedText::append(std::string_view bytes) noexcept {
    if (lost_ || bytes.empty()) return;
    if (!reserve(size_ + bytes.size())) {
        lost_ = true;
        // The room for the note is always kept, once there is a block at all.
        if (capacity_ < size_ + lost_note.size()) return;
        bytes = lost_note;
    }
    std::memcpy(bytes_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

}  // namespace harness
