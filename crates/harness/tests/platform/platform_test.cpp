#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/platform.hpp"
#include "support/test_platform.hpp"

namespace {

// Many times what a pipe holds, each byte telling where it stands, so that a
// piece lost or sent twice shows.
std::string numbered_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// Where the two first differ, or their common length when one is the start of the other.
std::size_t first_difference(const std::string& left, const std::string& right) {
    std::size_t index = 0;
    while (index < left.size() && index < right.size() && left[index] == right[index]) ++index;
    return index;
}

// Sends the bytes through a pipe that is read slowly; what was received.
template <class Write>
std::string sent_through_pipe(const TestPipe& pipe, Write write) {
    std::string received;
    std::thread reader([&] { received = read_slowly_to_end(pipe.reading); });
    write();
    close_pipe_end(pipe.writing);
    reader.join();
    return received;
}

// A write that a signal cuts short has written part of the bytes, or none
// (EINTR); either way the write goes on until every byte is out.
TEST(WriteFile, WritesEveryByteToAPipeWhileSignalsInterruptIt) {
    const std::string bytes = numbered_bytes(std::size_t{4} << 20);
    const TestPipe pipe = open_pipe();
    std::optional<std::string> error;
    std::size_t interruptions = 0;
    const std::string received = sent_through_pipe(pipe, [&] {
        const InterruptingSignals signals;
        error = harness::platform::write_file({pipe.writing}, bytes);
        interruptions = InterruptingSignals::delivered();
    });
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_EQ(first_difference(received, bytes), bytes.size());
    // Else the write was never cut short, and the test tells nothing.
    if (calls_can_be_interrupted) {
        EXPECT_GT(interruptions, 10U);
    }
}

// A pipe that does not wait takes part of a write, or nothing, while it is
// full; the write waits for room itself and goes on.
TEST(WriteFile, WritesEveryByteToAPipeThatDoesNotWait) {
    const std::string bytes = numbered_bytes(std::size_t{512} << 10);
    const TestPipe pipe = open_pipe();
    stop_writes_waiting(pipe.writing);
    std::optional<std::string> error;
    const std::string received =
        sent_through_pipe(pipe, [&] { error = harness::platform::write_file({pipe.writing}, bytes); });
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_EQ(first_difference(received, bytes), bytes.size());
}

// A relative path gains the current folder, the root folder included, so that
// it names the same file once the folder changes; an absolute one stays.
TEST(AbsolutePath, NamesTheFileFromTheCurrentFolder) {
    namespace fs = std::filesystem;
    const fs::path started_in = fs::current_path();
    for (const fs::path& folder : {started_in, started_in.root_path()}) {
        fs::current_path(folder);
        for (const std::string given : {"report.xml", "out/report.xml"}) {
            const std::string absolute = harness::platform::absolute_path(given);
            EXPECT_EQ(absolute, (folder / given).make_preferred().string()) << given << " in " << folder;
            EXPECT_EQ(harness::platform::absolute_path(absolute), absolute);
        }
    }
    fs::current_path(started_in);
}

}  // namespace
