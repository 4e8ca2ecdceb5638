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
#include "platform/platform.hpp"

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
    const std::string position =
        source_path(where) + ':' + std::to_string(where.line()) + ':' + std::to_string(where.column());
    const std::string how = std::string(happened) + " at " + position;
    const std::string full = with_notes(message);
    std::string report = stopped_test_report(how, full);
    append_backtrace_or_hint(report);
    write_failure_report(report);
    record_failure(full, position);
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

// The check's expressions as the compiler spells them, or the words that
// stand for them where the arguments are not spelled or do not split into one
// expression for each word.
std::vector<std::string> expressions_or(std::string_view spelled, std::vector<std::string> words) {
    if (spelled.empty()) return words;
    std::optional<std::vector<std::string>> expressions = call_expressions(spelled);
    if (!expressions || expressions->size() != words.size()) return words;
    return std::move(*expressions);
}

bool is_name_character(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where the template arguments that open at `open` (a `<` right after a name)
// close; npos where no `>` closes them.
std::size_t template_arguments_end(std::string_view expression, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < expression.size(); ++i) {
        const char c = expression[i];
        if (c == '<' || c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if ((c == '>' || c == ')' || c == ']' || c == '}') && --depth == 0) {
            return c == '>' ? i : std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// The expression as an operand of an operator, in parentheses where, outside
// its brackets, literals and template arguments, it holds one of `looser`:
// the characters of the operators that bind as loosely or looser.
std::string operand(std::string_view expression, std::string_view looser) {
    int depth = 0;
    char quote = '\0';
    for (std::size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        const char previous = i > 0 ? expression[i - 1] : ' ';
        const char next = i + 1 < expression.size() ? expression[i + 1] : '\0';
        if (quote != '\0') {
            if (c == '\\') {
                ++i;
            } else if (c == quote) {
                quote = '\0';
            }
        } else if (c == '"' || (c == '\'' && !is_name_character(previous))) {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if ((c == '-' && next == '>') || (c == '<' && next == '<') || (c == '>' && next == '>')) {
            // A member access and the shifts bind tighter than any relation.
            ++i;
        } else if (const std::size_t end = c == '<' && is_name_character(previous)
                                               ? template_arguments_end(expression, i)
                                               : std::string_view::npos;
                   end != std::string_view::npos) {
            i = end;
        } else if (depth == 0 && looser.find(c) != std::string_view::npos) {
            return "(" + std::string(expression) + ")";
        }
    }
    return std::string(expression);
}

// The operators that bind looser than a relation, or as loosely.
constexpr std::string_view looser_than_relations = "<>=&|^?";
// And those that bind looser than a subtraction, or as loosely.
constexpr std::string_view looser_than_subtraction = "<>=&|^?+-";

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

std::string comparison_message(Relation relation, std::string_view spelled, std::string_view left,
                               std::string_view right) {
    const std::vector<std::string> expressions = expressions_or(spelled, {"left", "right"});
    std::string message = "assertion `";
    message += operand(expressions[0], looser_than_relations);
    message += ' ';
    message += relation_symbol(relation);
    message += ' ';
    message += operand(expressions[1], looser_than_relations);
    message += "` failed";
    message += comparison_values(left, right);
    return message;
}

std::string comparison_values(std::string_view left, std::string_view right) {
    std::string lines = "\n  left: ";
    lines += left;
    lines += "\n right: ";
    lines += right;
    return lines;
}

std::string condition_message(const SourcePosition& where, std::string_view spelled, bool expected) {
    std::optional<std::string> condition;
    if (!spelled.empty()) {
        condition = std::string(spelled);
    } else if (const EmbeddedSource* source = EmbeddedSource::find(where.file_name()); source != nullptr) {
        condition = call_arguments_at(source->text(), where.line(), where.column());
    }
    if (!condition) return "assertion failed (the condition's text is not embedded in this executable)";
    return "assertion failed: " + (expected ? *condition : "!(" + *condition + ")");
}

std::string index_message(std::size_t length, std::size_t index) {
    return "index out of bounds: the len is " + std::to_string(length) + " but the index is " + std::to_string(index);
}

std::string contains_message(std::string_view spelled, std::string_view haystack, std::string_view needle) {
    const std::vector<std::string> expressions = expressions_or(spelled, {"haystack", "needle"});
    std::string message = "assertion `" + expressions[0] + " contains " + expressions[1] + "` failed\n  haystack: ";
    message += haystack;
    message += "\n    needle: ";
    message += needle;
    return message;
}

bool within_tolerance(long double left, long double right, Tolerance tolerance) noexcept {
    // Equal infinities are near each other, though their difference is not a
    // number; an infinity is near nothing else, though a relative limit of it
    // is infinite too.
    if (left == right) return true;
    if (!std::isfinite(left) || !std::isfinite(right)) return false;
    return std::fabs(left - right) <= limit_of(left, right, tolerance);
}

std::string near_message(std::string_view spelled, std::string_view left, std::string_view right,
                         long double left_value, long double right_value, Tolerance tolerance) {
    const std::vector<std::string> expressions = expressions_or(spelled, {"left", "right", "tolerance"});
    std::string message = "assertion `|";
    message += operand(expressions[0], looser_than_subtraction);
    message += " - ";
    message += operand(expressions[1], looser_than_subtraction);
    message += "| <= ";
    message += expressions[2];
    message += "` failed\n  left: ";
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
    const std::string type = platform::current_exception_type().value_or("an exception");
    try {
        throw;
    } catch (const std::exception& thrown) {
        return type + " with what() " + rendered(thrown.what());
    } catch (...) {
        return type + " (not a std::exception)";
    }
}

}  // namespace harness
