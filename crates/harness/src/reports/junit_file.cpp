/*
 * Keeps a JUnit document in a file by wrapping a JunitReport whose stream writes to a partial file
 * beside the target. Results pass through to the inner report, and write errors from it are thrown
 * again with the path in front. run_finish flushes, closes and renames, in that order; an object
 * destroyed before that closes its file and renames nothing.
 */
#include "reports/junit_file.hpp"

#include <utility>
#include <variant>

#include "cli/environment.hpp"

namespace harness {

namespace {

std::string naming(const std::string& path, const std::string& description) {
    return std::string(variable::xml_output_file) + " `" + path + "`: " + description;
}

// The removal's result is dropped, so a failed removal does not by itself stop the run.
platform::FileHandle created(const std::string& path, const std::string& fixed_path, const std::string& partial_path) {
    // A document left by an earlier run would pass for this run's if this one
    // never finished.
    (void)platform::remove_file(fixed_path);
    auto file = platform::create_file(partial_path);
    if (auto* error = std::get_if<std::string>(&file)) throw ReportWriteError(naming(path, *error));
    return std::get<platform::FileHandle>(file);
}

}  // namespace

// Members are initialised in the order of their declaration, which matters here: the partial path
// needs the fixed one, the stream needs the open file, and the report needs the stream.
JunitFile::JunitFile(const std::string& path, bool show_output, std::string suite_name)
    : path_(path),
      fixed_path_(platform::absolute_path(path)),
      partial_path_(fixed_path_ + ".partial"),
      file_(created(path_, fixed_path_, partial_path_)),
      stream_(*file_),
      report_(stream_, show_output, std::move(suite_name)) {}

JunitFile::~JunitFile() { close(); }

// Emptying the handle makes a second call do nothing, as when the destructor follows run_finish.
void JunitFile::close() noexcept {
    if (file_) platform::close_file(*file_);
    file_.reset();
}

template <class Write>
void JunitFile::naming_the_path(Write write) {
    try {
        write();
    } catch (const ReportWriteError& error) {
        throw ReportWriteError(naming(path_, error.description()));
    }
}

void JunitFile::run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    naming_the_path([&] { report_.run_start(test_count, shuffle_seed); });
}

void JunitFile::test_result(const TestDescriptor& test, const TestResult& result) {
    naming_the_path([&] { report_.test_result(test, result); });
}

bool JunitFile::run_finish(const RunTally& tally) {
    bool succeeded = false;
    naming_the_path([&] {
        succeeded = report_.run_finish(tally);
        // Text still held has to reach the file before it is closed and renamed.
        stream_.write_held();
    });
    // Closed ahead of the rename, because Windows can refuse to rename an open file.
    close();
    if (std::optional<std::string> error = platform::rename_file(partial_path_, fixed_path_)) {
        throw ReportWriteError(naming(path_, *error));
    }
    return succeeded;
}

}  // namespace harness
