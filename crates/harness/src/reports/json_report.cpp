/*
 * Turns the events of a run or a listing into JSON objects, one to a line, built by hand as
 * strings and passed to the stream. Run events are written at once, while listed tests are held in
 * the stream and go out with the closing line, which carries the counts gathered on the way.
 * Names, messages, paths and captured output pass through the JSON escaper; fixed words and
 * numbers are appended as they are.
 */
#include "reports/json_report.hpp"

#include <string>

#include "text/json_text.hpp"

namespace harness {

namespace {

// Adds the quotes itself, so a caller appends only the key before it and must not quote the text
// again.
void append_text(std::string& out, std::string_view text) {
    out += '"';
    append_json_escaped(out, text);
    out += '"';
}

// The event word goes in unescaped, so it has to be a plain word such as "started"; the name may
// hold any text.
std::string test_event(std::string_view event, const TestDescriptor& test) {
    std::string line = "{ \"type\": \"test\", \"event\": \"";
    line += event;
    line += "\", \"name\": ";
    append_text(line, test.name);
    line += " }\n";
    return line;
}

// Both kinds of failure share one word, and test_result tells the time limit apart by adding a
// "reason".
std::string_view outcome_of(ResultKind kind) {
    switch (kind) {
        case ResultKind::ok: return "ok";
        case ResultKind::ignored: return "ignored";
        case ResultKind::failed:
        case ResultKind::failed_time_limit: break;
    }
    return "failed";
}

}  // namespace

void JsonReport::run_start(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    std::string line = "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": " + std::to_string(test_count);
    if (shuffle_seed) line += ", \"shuffle_seed\": " + std::to_string(*shuffle_seed);
    line += " }\n";
    stream_.write(line);
}

void JsonReport::test_start(const TestDescriptor& test) { stream_.write(test_event("started", test)); }

void JsonReport::test_running_long(const TestDescriptor& test) { stream_.write(test_event("timeout", test)); }

void JsonReport::test_result(const TestDescriptor& test, const TestResult& result) {
    std::string line = "{ \"type\": \"test\", \"name\": ";
    append_text(line, test.name);
    line += ", \"event\": \"";
    line += outcome_of(result.kind);
    line += '"';
    if (result.exec_time) {
        line += ", \"exec_time\": ";
        append_seconds_number(line, *result.exec_time);
    }
    // A passed test's output is left out unless show_output_ is set; other results include theirs
    // whenever there is some.
    if (!result.captured_output.empty() && (result.kind != ResultKind::ok || show_output_)) {
        // Held a piece at a time, so that a large output is not held twice.
        line += ", \"stdout\": \"";
        // The start of the object has to be held before the sink receives the output, or the two
        // would change places. The line then begins again with the closing quote and collects the
        // rest.
        stream_.hold(line);
        write_json_escaped(result.captured_output.view(), stream_.holding_sink());
        line = "\"";
    }
    // The message is looked up before the kind is compared, so it is the comparison that keeps an
    // ignore message off a test that ran.
    if (result.kind == ResultKind::failed_time_limit) {
        line += ", \"reason\": \"time limit exceeded\"";
    } else if (const std::optional<std::string>& message = ignore_message_of(test, result);
               result.kind == ResultKind::ignored && message) {
        line += ", \"message\": ";
        append_text(line, *message);
    }
    line += " }\n";
    stream_.write(line);
}

bool JsonReport::run_finish(const RunTally& tally) {
    const bool succeeded = tally.succeeded();
    std::string line = "{ \"type\": \"suite\", \"event\": \"";
    line += succeeded ? "ok" : "failed";
    line += "\", \"passed\": " + std::to_string(tally.passed) + ", \"failed\": " + std::to_string(tally.failed) +
            ", \"ignored\": " + std::to_string(tally.ignored) + ", \"measured\": " + std::to_string(tally.measured) +
            ", \"filtered_out\": " + std::to_string(tally.filtered_out) + ", \"exec_time\": ";
    append_seconds_number(line, tally.run_time);
    line += " }\n";
    stream_.write(line);
    return succeeded;
}

void JsonReport::listing_start() { stream_.write("{ \"type\": \"suite\", \"event\": \"discovery\" }\n"); }

void JsonReport::test_listed(const TestDescriptor& test) {
    std::string line = "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": ";
    append_text(line, test.name);
    line += ", \"ignore\": ";
    line += test.ignore ? "true" : "false";
    // The message is escaped like every other text, so that the line stays JSON.
    line += ", \"ignore_message\": ";
    // A test without a message gets an empty string, so the key stands in the line of every listed
    // test.
    append_text(line, test.ignore_message.value_or(""));
    line += ", \"source_path\": ";
    append_text(line, test.source_file);
    line += ", \"start_line\": " + std::to_string(test.start_line) +
            ", \"start_col\": " + std::to_string(test.start_col) + ", \"end_line\": " + std::to_string(test.end_line) +
            ", \"end_col\": " + std::to_string(test.end_col);
    // Only where set, so that the line of every other test stays as it was.
    if (test.runs_alone) line += ", \"runs_alone\": true";
    line += " }\n";
    // Listed tests follow one another without waiting: written with the last line.
    stream_.hold(line);
    // An ignored test counts in both: three listed tests with one ignored give "tests" 3, "total"
    // 3 and "ignored" 1.
    ++listed_;
    if (test.ignore) ++listed_ignored_;
}

void JsonReport::listing_finish() {
    // Nothing here is a benchmark.
    stream_.write("{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": " + std::to_string(listed_) +
                  ", \"benchmarks\": 0, \"total\": " + std::to_string(listed_) +
                  ", \"ignored\": " + std::to_string(listed_ignored_) + " }\n");
}

}  // namespace harness
