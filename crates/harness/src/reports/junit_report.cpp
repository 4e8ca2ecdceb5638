/*
 * Gathers a run's results and writes them as one JUnit XML document when the run finishes. Results
 * are stored without their output; run_finish walks them beside the tally's lists of failures,
 * time failures and successes, with one iterator for each list, to put the outputs back with their
 * test cases. That pairing needs both sides to have recorded the results in the same order. A
 * suite name switches on real durations, source places, failure positions and skip reasons in
 * attributes.
 */
#include "reports/junit_report.hpp"

#include <vector>

#include "text/json_text.hpp"
#include "text/name_parts.hpp"
#include "text/xml_text.hpp"

namespace harness {

namespace {

std::string_view kind_name(TestKind kind) {
    switch (kind) {
        case TestKind::unit: return "unit";
        case TestKind::integration: return "integration";
        case TestKind::doc: return "doc";
        case TestKind::unknown: break;
    }
    return "unknown";
}

// Where the test is declared, where the descriptor knows it; else empty.
std::string declared_file(const TestDescriptor& test) { return test.start_line > 0 ? test.source_file : std::string(); }

}  // namespace

// The last separator splits the name, and the 2 steps over its "::". A unit test "a::b::c" gives
// class "a::b" and case "c", and a unit test "c" gives "unit" and "c". An integration test "a::b"
// keeps its whole name under "integration".
JunitName junit_name(const TestDescriptor& test) {
    const bool by_path = test.test_type == TestKind::unit || test.test_type == TestKind::unknown;
    // Not within the types of a typed test's name, `sizes<std::string>`.
    const std::vector<std::size_t> separators = by_path ? name_part_separators(test.name) : std::vector<std::size_t>{};
    if (separators.empty()) return {std::string(kind_name(test.test_type)), test.name};
    return {test.name.substr(0, separators.back()), test.name.substr(separators.back() + 2)};
}

void JunitReport::run_start(std::size_t, std::optional<std::uint64_t>) {
    stream_.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

void JunitReport::test_result(const TestDescriptor& test, const TestResult& result) {
    JunitName name = junit_name(test);
    // One field serves two purposes: the reason for an ignored test and the failure message for
    // the others. run_finish reads it according to the kind.
    std::optional<std::string> message =
        result.kind == ResultKind::ignored ? ignore_message_of(test, result) : result.failure_message;
    // Without a suite name, a result that carries no exec_time is written with a time of zero.
    const std::chrono::nanoseconds time =
        suite_name_ ? result.duration : result.exec_time.value_or(std::chrono::nanoseconds{0});
    std::string file = declared_file(test);
    // Only the JUnit file places failures; where nothing nearer is known (an
    // exception, a crash, a time-out), at the test's own place.
    std::optional<std::string> position;
    if (suite_name_ && result.kind == ResultKind::failed) {
        position = result.failure_position;
        if (!position && !file.empty()) position = file + ':' + std::to_string(test.start_line);
    }
    results_.push_back(StoredResult{std::move(name.class_name), std::move(name.case_name), result.kind, time,
                                    std::move(file), test.start_line, std::move(message), std::move(position),
                                    result.timed_out});
}

// Stored as an ignored result with no time, so that run_finish writes it as skipped. It is counted
// in not_run_, which run_finish adds to the tally's ignored count: two ignored and three not run
// give skipped="5".
void JunitReport::test_not_run(const TestDescriptor& test, std::string_view reason) {
    JunitName name = junit_name(test);
    results_.push_back(StoredResult{std::move(name.class_name), std::move(name.case_name), ResultKind::ignored,
                                    std::chrono::nanoseconds{0}, declared_file(test), test.start_line,
                                    std::string(reason), std::nullopt});
    ++not_run_;
}

bool JunitReport::run_finish(const RunTally& tally) {
    std::string out = "<testsuites><testsuite name=\"";
    const std::string_view suite = suite_name_ ? std::string_view(*suite_name_) : std::string_view("test");
    append_xml_attribute(out, suite);
    out += "\" package=\"";
    append_xml_attribute(out, suite);
    // Counted by the test cases written, those that a stopped run never reached included.
    out += "\" id=\"0\" errors=\"0\" failures=\"" + std::to_string(tally.failed) + "\" tests=\"" +
           std::to_string(results_.size()) + "\" skipped=\"" + std::to_string(tally.ignored + not_run_) + '"';
    if (suite_name_) {
        // In milliseconds, as the Jenkins schema's pattern for a suite's time has it.
        out += " time=\"";
        // The cast drops what lies below a millisecond, so 1.2349 seconds is written from 1234
        // milliseconds.
        append_seconds_number(out, std::chrono::duration_cast<std::chrono::milliseconds>(tally.run_time));
        out += "\">";
    } else {
        out += " >";
    }
    // The outputs are the tally's, which keeps them in the order the results
    // came, as these are stored: taken from there, none is held twice.
    auto failure = tally.failures.begin();
    auto time_failure = tally.time_failures.begin();
    auto success = tally.successes.begin();
    // An iterator moves only when a result of its kind comes up. A stored result without its entry
    // in the tally would therefore shift the later outputs of that kind to the wrong tests.
    // Ignored results, those of test_not_run among them, move none.
    for (const StoredResult& result : results_) {
        out += "<testcase classname=\"";
        append_xml_attribute(out, result.class_name);
        out += "\" name=\"";
        append_xml_attribute(out, result.case_name);
        out += "\" time=\"";
        append_seconds_number(out, result.time);
        out += '"';
        if (suite_name_ && !result.file.empty()) {
            out += " file=\"";
            append_xml_attribute(out, result.file);
            out += "\" line=\"" + std::to_string(result.line) + '"';
        }
        // Passes long text to the stream in pieces instead of joining it to the document. What has
        // been built so far is held first, to stay in front of the text, and out then starts again
        // with the closing tag.
        const auto append_wrapped = [this, &out](std::string_view open, std::string_view text, std::string_view close) {
            out += open;
            stream_.hold(out);
            if (suite_name_) {
                write_xml_text(text, stream_.holding_sink());
            } else {
                write_wrapped_output(text, stream_.holding_sink());
            }
            out = close;
        };
        const auto append_output = [&append_wrapped](const CapturedText& output) {
            if (!output.empty()) append_wrapped("<system-out>", output.view(), "</system-out>");
        };
        // The opening tag is still unclosed here, so each case has to end it: with "/>" for a pass
        // that shows no output, otherwise with ">" before the content.
        switch (result.kind) {
            case ResultKind::ok: {
                // The successes are read and advanced only when output is shown, so without it the
                // tally's list may be empty.
                const CapturedText* output = show_output_ ? &(success++)->output : nullptr;
                if (output == nullptr || output->empty()) {
                    out += "/>";
                } else {
                    out += '>';
                    append_output(*output);
                    out += "</testcase>";
                }
                break;
            }
            case ResultKind::failed:
                // A result with timed_out set is still of the failed kind and takes its output
                // from the failures; only the type differs.
                out += result.timed_out ? "><failure type=\"timeout\"" : "><failure type=\"assert\"";
                if (result.message) {
                    const std::string_view message = *result.message;
                    out += " message=\"";
                    // The attribute gets the first line alone: "a\nb" gives "a". Without a line
                    // end, find returns npos and substr takes the whole message.
                    append_xml_attribute(out, message.substr(0, message.find('\n')));
                    // Where it failed heads the text, as an annotation tool reads a compiler's.
                    if (result.failure_position) {
                        // Position "a.cpp:12" and message "x" give the text "a.cpp:12: x", while
                        // the attribute above keeps the message without the position.
                        append_wrapped("\">", *result.failure_position + ": " + *result.message, "</failure>");
                    } else {
                        append_wrapped("\">", message, "</failure>");
                    }
                } else {
                    out += "/>";
                }
                // The iterator moves on even when this output is empty, or the next failure would
                // be given the wrong one.
                append_output((failure++)->output);
                out += "</testcase>";
                break;
            case ResultKind::failed_time_limit:
                out += "><failure type=\"timeout\" message=\"time limit exceeded\"/>";
                append_output((time_failure++)->output);
                out += "</testcase>";
                break;
            case ResultKind::ignored:
                if (result.message && suite_name_) {
                    // In an attribute, which every consumer shows.
                    out += "><skipped message=\"";
                    append_xml_attribute(out, *result.message);
                    out += "\"/></testcase>";
                } else if (result.message) {
                    append_wrapped("><skipped>", *result.message, "</skipped></testcase>");
                } else {
                    out += "><skipped/></testcase>";
                }
                break;
        }
    }
    out += "<system-out/><system-err/></testsuite></testsuites>\n";
    // Carries what followed the last wrapped text, or everything after the declaration if no text
    // was wrapped; the write also sends what is held.
    stream_.write(out);
    return tally.succeeded();
}

}  // namespace harness
