#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "harness/source_position.hpp"

namespace harness {

// Where a test comes from; the JUnit report splits names by it.
enum class TestKind { unit, integration, doc, unknown };

enum class PanicExpectation { no, yes, yes_with_message };

// Whether a test is expected to end by a failed check, and optionally with
// which text in the failure message.
struct ShouldPanic {
    PanicExpectation expectation = PanicExpectation::no;
    std::string expected_message{};
};

// What a test function returns. A failed check does not return: it stops the
// test, and the runner turns that into a failure carrying the check's message.
class TestOutcome {
public:
    [[nodiscard]] static TestOutcome success() { return TestOutcome{}; }
    [[nodiscard]] static TestOutcome failure(std::string message) { return TestOutcome{std::move(message)}; }

    [[nodiscard]] bool succeeded() const noexcept { return !failure_message_.has_value(); }
    // Precondition: !succeeded().
    [[nodiscard]] const std::string& failure_message() const noexcept { return *failure_message_; }

private:
    TestOutcome() = default;
    explicit TestOutcome(std::string message) : failure_message_(std::move(message)) {}

    std::optional<std::string> failure_message_;
};

// A plain function without arguments or captured state.
using TestFunction = TestOutcome (*)();

// A function that runs one of several tests, given which: a row table's,
// given the index of the row.
using RowFunction = TestOutcome (*)(std::size_t row);

// One registered test. Every member has its default written out, so that
// rows which name only some of them raise no -Wmissing-field-initializers.
struct TestDescriptor {
    std::string name{};
    bool ignore = false;
    std::optional<std::string> ignore_message{};
    // As source_path gives it.
    std::string source_file{};
    std::size_t start_line = 0;
    std::size_t start_col = 0;
    std::size_t end_line = 0;
    // Just past the last character of the name.
    std::size_t end_col = 0;
    ShouldPanic should_panic{};
    bool compile_fail = false;
    bool no_run = false;
    TestKind test_type = TestKind::unknown;
    // Started only when no other test runs, and no other starts while it runs.
    bool runs_alone = false;
    TestFunction function = nullptr;
    // In place of `function`: a function that runs several tests, and which
    // of them this one is.
    RowFunction row_function = nullptr;
    std::size_t row = 0;

    // Runs the test's body.
    [[nodiscard]] TestOutcome call() const { return row_function != nullptr ? row_function(row) : function(); }
};

// The TestFunction of a body that returns nothing: returning is success.
template <void (*Body)()>
TestOutcome test_function() {
    Body();
    return TestOutcome::success();
}

// The declaring file's path as the text that descriptors and failure reports
// show: relative to the workspace root where the build maps the root away
// (harness_embed_sources does), with the system's separator between folders
// ("/", or "\\" on Windows).
[[nodiscard]] std::string source_path(SourcePosition where = SourcePosition::current());

}  // namespace harness
