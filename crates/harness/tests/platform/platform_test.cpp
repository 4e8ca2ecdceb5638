#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>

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

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// A fresh process of this program runs this test too, as each test runs with
// a filter of its own: this variable tells it that it is the fresh one.
constexpr const char* fresh_process_variable = "HARNESS_PLATFORM_TEST_CHANNEL";

// In the fresh process, tells on the channel what it was given and where it
// runs, and ends at once, before the test framework reports anything; returns
// in the process that the test started in.
void in_fresh_process_tell_on_channel_and_end() {
    const std::optional<std::string> setting = harness::platform::environment_variable(fresh_process_variable);
    if (!setting) return;
    std::intptr_t channel = -1;
    const char* const last = setting->data() + setting->size();
    // The channel's number, a space, and the value.
    const char* value = std::from_chars(setting->data(), last, channel).ptr;
    if (value != last) ++value;
    const std::string told = "fresh\n" + std::string(value, last) + "\n" + utf8_of(std::filesystem::current_path());
    (void)harness::platform::write_file({channel}, told);
    std::_Exit(7);
}

// The folder's and the value's text survive only a faithful conversion to the
// system's own, and the channel is read in pieces smaller than what it carries.
TEST(StartFreshProcess, RunsThisProgramInTheFolderGivenAndHearsBackOnTheChannel) {
    namespace fs = std::filesystem;
    in_fresh_process_tell_on_channel_and_end();
    const fs::path folder =
        fs::temp_directory_path() / (fs::path(u8"fresh process \u00e9 ") += std::to_string(std::random_device{}()));
    fs::create_directory(folder);
    // The framework takes its options out of the arguments that the fresh
    // process is given on Linux: the filter goes by the environment too.
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    set_variable("GTEST_FILTER", std::string(test.test_suite_name()) + "." + test.name());
    const std::string value = "run 2 of 3, \u00fc";
    const auto started = harness::platform::start_fresh_process(fresh_process_variable, value, utf8_of(folder));
    const auto* fresh = std::get_if<harness::platform::FreshProcess>(&started);
    std::string told;
    std::string end;
    bool ran_in_folder = false;
    if (fresh != nullptr) {
        char piece[8];
        while (const std::size_t count = harness::platform::read_fresh_process(*fresh, piece, sizeof piece)) {
            told.append(piece, count);
        }
        end = harness::platform::finish_fresh_process(*fresh);
        const std::string told_folder = told.substr(told.rfind('\n') + 1);
        std::error_code error;
        ran_in_folder = fs::equivalent(fs::path(std::u8string(told_folder.begin(), told_folder.end())), folder, error);
    }
    fs::remove_all(folder);
    ASSERT_NE(fresh, nullptr) << std::get<std::string>(started);
    EXPECT_EQ(end, "status 7");
    EXPECT_EQ(told.substr(0, told.rfind('\n') + 1), "fresh\n" + value + "\n");
    EXPECT_TRUE(ran_in_folder) << told << "\nin place of " << utf8_of(folder);
}

TEST(StartFreshProcess, FailsWithTheSystemsReasonWhereTheFolderIsMissing) {
    // A process started all the same must not start another in turn.
    in_fresh_process_tell_on_channel_and_end();
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "no such folder" / "here";
    const auto started = harness::platform::start_fresh_process(fresh_process_variable, "", utf8_of(missing));
    ASSERT_TRUE(std::holds_alternative<std::string>(started));
    EXPECT_NE(std::get<std::string>(started).find(" (os error "), std::string::npos) << std::get<std::string>(started);
}

}  // namespace
