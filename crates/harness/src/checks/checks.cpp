#include "harness/checks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

#include "checks/backtrace.hpp"
#include "checks/call_arguments.hpp"
#include "execution/check_failure.hpp"
#include "execution/current_thread.hpp"
#include "execution/failure_report.hpp"
#include "execution/test_output.hpp"
#include "execution/test_skip.hpp"
#include "harness/embedded_source.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

namespace {

// The message with the calling thread's live notes, outermost first.
std::string with_notes(const std::string& message) {
    std::vector<const Note*> notes;
    for (const Note* note = innermost_note(); note != nullptr; note = note->outer()) notes.push_back(note);
    std::reverse(notes.begin(), notes.end());
    std::string full = message;
    for (const Note* note : notes) {
        full += "\n  with: ";
        full += note->text();
    }
    return full;
}

// Writes the report, with the notes, and records the failure.
void report_failure(std::string_view happened, const std::string& message, const SourcePosition& where) {
    std::string how(happened);
    how += " at ";
    how += source_path(where);
    how += ':';
    how += std::to_string(where.line());
    how += ':';
    how += std::to_string(where.column());
    const std::string full = with_notes(message);
    std::string report = stopped_test_report(how, full);
    append_backtrace_or_hint(report);
    write_failure_report(report);
    record_failure(full);
}

std::string shortest(double value) {
    char digits[64];
    auto* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return {digits, end};
}

std::string_view relation_symbol(Relation relation) noexcept {
    switch (relation) {
        case Relation::equal: return "==";
        case Relation::not_equal: return "!=";
        case Relation::less: return "<";
        case Relation::less_equal: return "<=";
        case Relation::greater: return ">";
        case Relation::greater_equal: return ">=";
    }
    return "?";
}

long double limit_of(long double left, long double right, Tolerance tolerance) noexcept {
    const auto amount = static_cast<long double>(tolerance.amount);
    return tolerance.relative ? amount * std::max(std::fabs(left), std::fabs(right)) : amount;
}

}  // namespace

void fail_check(const std::string& message, const SourcePosition& where) {
    report_failure("panicked", message, where);
    // Recorded before unwinding, so that no handler on the way can undo the
    // failure.
    throw CheckFailure{};
}

void fail_check_and_go_on(const std::string& message, const SourcePosition& where) {
    report_failure("failed a check", message, where);
}

std::string comparison_message(Relation relation, std::string_view left, std::string_view right) {
    std::string message = "assertion `left ";
    message += relation_symbol(relation);
    message += " right` failed\n  left: ";
    message += left;
    message += "\n right: ";
    message += right;
    return message;
}

std::string condition_message(const SourcePosition& where) {
    const EmbeddedSource* source = EmbeddedSource::find(where.file_name());
    const std::optional<std::string> condition =
        source != nullptr ? call_arguments_at(source->text(), where.line(), where.column()) : std::nullopt;
    if (!condition) return "assertion failed (the condition's text is not embedded in this executable)";
    return "assertion failed: " + *condition;
}

std::string index_message(std::size_t length, std::size_t index) {
    return "index out of bounds: the len is " + std::to_string(length) + " but the index is " + std::to_string(index);
}

std::string contains_message(std::string_view haystack, std::string_view needle) {
    std::string message = "assertion `haystack contains needle` failed\n  haystack: ";
    message += haystack;
    message += "\n    needle: ";
    message += needle;
    return message;
}

bool near(long double left, long double right, Tolerance tolerance) noexcept {
    // Equal infinities are near each other, though their difference is not a
    // number; an infinity is near nothing else, though a relative limit of it
    // is infinite too.
    if (left == right) return true;
    if (!std::isfinite(left) || !std::isfinite(right)) return false;
    return std::fabs(left - right) <= limit_of(left, right, tolerance);
}

std::string near_message(std::string_view left, std::string_view right, long double left_value, long double right_value,
                         Tolerance tolerance) {
    std::string message = "assertion `|left - right| <= tolerance` failed\n  left: ";
    message += left;
    message += "\n right: ";
    message += right;
    message += "\n  diff: ";
    message += shortest(static_cast<double>(std::fabs(left_value - right_value)));
    message += "\n limit: ";
    message += shortest(static_cast<double>(limit_of(left_value, right_value, tolerance)));
    if (tolerance.relative) {
        message += " (relative ";
        message += shortest(tolerance.amount);
        message += ')';
    } else {
        message += " (absolute)";
    }
    return message;
}

std::string checked_expression(const SourcePosition& where, std::string_view spelled, bool first_argument) {
    const EmbeddedSource* source = EmbeddedSource::find(where.file_name());
    if (source == nullptr) return std::string(spelled);
    if (!first_argument)
        return call_arguments_at(source->text(), where.line(), where.column()).value_or(std::string(spelled));
    std::optional<std::vector<std::string>> arguments =
        macro_arguments_at(source->text(), where.line(), where.column());
    if (!arguments) return std::string(spelled);
    return std::move(arguments->front());
}

std::string throw_message(std::string_view expression, std::string_view expectation, std::string_view threw) {
    std::string message = "assertion failed: `";
    message += expression;
    message += "` ";
    message += expectation;
    message += "\n  threw: ";
    message += threw;
    return message;
}

void pass_on_test_ending() {
    try {
        throw;
    } catch (const CheckFailure&) {
        throw;
    } catch (const TestSkip&) {
        throw;
    } catch (...) {
        // Any other exception is the throw check's to judge.
    }
}

std::string describe_current_exception() {
    pass_on_test_ending();
    try {
        throw;
    } catch (const std::exception& thrown) {
        const char* what = thrown.what();
        if (what == nullptr) return "an exception whose what() is a null pointer";
        return "an exception with what() " + rendered(what);
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

}  // namespace harness
