#pragma once

#include <atomic>
#include <cstdint>

// The bookkeeping behind write_progress, which each system's writes share;
// only the system files include this.
namespace harness::platform::write_tracking {

inline std::atomic<std::uint64_t> writes_done{0};
inline std::atomic<bool> write_waiting{false};
inline constinit thread_local bool tracks_writes = false;

// Marks a tracked thread's write as waiting for its lifetime.
class TrackedWrite {
public:
    TrackedWrite() noexcept {
        if (tracks_writes) write_waiting = true;
    }
    TrackedWrite(const TrackedWrite&) = delete;
    TrackedWrite& operator=(const TrackedWrite&) = delete;
    ~TrackedWrite() {
        if (tracks_writes) write_waiting = false;
    }

    static void went_out() noexcept {
        if (tracks_writes) ++writes_done;
    }
};

}  // namespace harness::platform::write_tracking
