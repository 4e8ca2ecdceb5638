/*
 * Writes a plain log, one line for each result or listed test, to a file opened on construction
 * and closed on destruction. Lines go to the platform as soon as they are built, so a run that
 * breaks off has already handed over the earlier ones. A failure to create or write the file is
 * thrown as ReportWriteError.
 */
#include "reports/log_file.hpp"

#include "reports/report_stream.hpp"
#include "text/time_format.hpp"

namespace harness {

namespace {

std::string result_word(const TestDescriptor& test, const TestResult& result) {
    switch (result.kind) {
        case ResultKind::ok: return "ok";
        case ResultKind::failed: return "failed";
        case ResultKind::failed_time_limit: return "failed (time limit exceeded)";
        case ResultKind::ignored: {
            const std::optional<std::string>& message = ignore_message_of(test, result);
            return message ? "ignored: " + *message : "ignored";
        }
    }
    return {};
}

platform::FileHandle created(const std::string& path) {
    auto file = platform::create_file(path);
    if (auto* error = std::get_if<std::string>(&file)) throw ReportWriteError(std::move(*error));
    return std::get<platform::FileHandle>(file);
}

}  // namespace

// When created throws, the object never comes to exist and its destructor does not run, so
// close_file is reached only with an opened handle.
LogFile::LogFile(const std::string& path) : file_(created(path)) {}

LogFile::~LogFile() { platform::close_file(file_); }

void LogFile::write(const std::string& line) {
    if (std::optional<std::string> error = platform::write_file(file_, line)) throw ReportWriteError(std::move(*error));
}

void LogFile::test_result(const TestDescriptor& test, const TestResult& result) {
    std::string line = result_word(test, result) + " " + test.name;
    if (result.exec_time) line += " <" + seconds_text(*result.exec_time, 3) + ">";
    write(line + "\n");
}

void LogFile::test_listed(const TestDescriptor& test) { write("test " + test.name + "\n"); }

}  // namespace harness
