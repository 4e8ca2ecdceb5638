#include "execution/descriptor_capture.hpp"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/platform.hpp"

namespace harness {

namespace {

// Held while a piece read from the pipe is handed on, so that an empty pipe
// with the lock free means that everything written before has been taken.
std::mutex taking;
std::condition_variable taken;
std::shared_ptr<TestContext> owner;
bool redirected = false;

void hand_on(std::string_view bytes) {
    if (owner != nullptr && owner->capture(bytes)) return;
    // What belongs to no test has nobody to report a failure to.
    (void)platform::write_stream(platform::Stream::error, bytes);
}

void read_descriptors() {
    // Left uninitialised: only what a read fills is handed on, and zeroing
    // 64 KiB would touch every page of it on each run.
    std::array<char, std::size_t{64} * 1024> piece;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    while (platform::wait_for_redirected()) {
        {
            const std::lock_guard lock(taking);
            hand_on(std::string_view(piece.data(), platform::read_redirected(piece.data(), piece.size())));
        }
        taken.notify_all();
    }
}

void take_all_written() {
    platform::flush_c_streams();
    std::unique_lock lock(taking);
    while (redirected && platform::redirected_bytes_waiting() > 0) taken.wait_for(lock, std::chrono::milliseconds(1));
}

}  // namespace

DescriptorCapture::DescriptorCapture() {
    if (!platform::redirect_standard_descriptors()) return;
    reader_ = std::thread(read_descriptors);
    const std::lock_guard lock(taking);
    redirected = true;
}

DescriptorCapture::~DescriptorCapture() {
    if (!reader_.joinable()) return;
    take_all_written();
    {
        const std::lock_guard lock(taking);
        redirected = false;
        owner = nullptr;
    }
    platform::end_redirection();
    platform::stop_reading_redirected();
    reader_.join();
    platform::release_redirected();
}

void set_descriptor_output_owner(std::shared_ptr<TestContext> test) {
    const std::lock_guard lock(taking);
    owner = std::move(test);
}

void take_descriptor_output() { take_all_written(); }

}  // namespace harness
