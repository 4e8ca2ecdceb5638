#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace harness {

// The environment variables this harness reads.
namespace variable {
inline constexpr std::string_view bootstrap = "HARNESS_BOOTSTRAP";
inline constexpr std::string_view test_threads = "HARNESS_TEST_THREADS";
inline constexpr std::string_view no_capture = "HARNESS_NOCAPTURE";
inline constexpr std::string_view shuffle = "HARNESS_SHUFFLE";
inline constexpr std::string_view shuffle_seed = "HARNESS_SHUFFLE_SEED";
inline constexpr std::string_view time_unit = "HARNESS_TIME_UNIT";
inline constexpr std::string_view time_integration = "HARNESS_TIME_INTEGRATION";
inline constexpr std::string_view time_doc = "HARNESS_TIME_DOC";
inline constexpr std::string_view backtrace = "HARNESS_BACKTRACE";
inline constexpr std::string_view test_timeout = "HARNESS_TEST_TIMEOUT";
inline constexpr std::string_view continue_after_crash = "HARNESS_CONTINUE_AFTER_CRASH";
// Set by the harness for the fresh process that goes on with a run after a crash.
inline constexpr std::string_view continued_run = "HARNESS_CONTINUED_RUN";
// Bazel's test protocol.
inline constexpr std::string_view bazel_test_timeout = "TEST_TIMEOUT";
inline constexpr std::string_view total_shards = "TEST_TOTAL_SHARDS";
inline constexpr std::string_view shard_index = "TEST_SHARD_INDEX";
inline constexpr std::string_view shard_status_file = "TEST_SHARD_STATUS_FILE";
inline constexpr std::string_view xml_output_file = "XML_OUTPUT_FILE";
inline constexpr std::string_view test_filter = "TESTBRIDGE_TEST_ONLY";
inline constexpr std::string_view test_target = "TEST_TARGET";
inline constexpr std::string_view premature_exit_file = "TEST_PREMATURE_EXIT_FILE";
}  // namespace variable

// A variable's value, or absent when it is unset or not valid text.
using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
[[nodiscard]] std::optional<std::string> process_variable(std::string_view name);
// A variable that holds a path, as the system gives it: on Linux any bytes,
// which name a file whether or not they are UTF-8.
[[nodiscard]] std::optional<std::string> process_path_variable(std::string_view name);

}  // namespace harness
