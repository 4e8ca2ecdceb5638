/*
 * Recovers the arguments of a call from source text and splits them into expressions.
 * call_arguments_at turns a line and column into an offset and scans from the called name to the
 * matching parenthesis; call_expressions scans such a text to its end and cuts it at the commas
 * noted on the way. Both rely on ArgumentScanner, which copies tokens, reduces white space and
 * comments between them to one space, and keeps literals as written. A scanner serves one scan,
 * since the result is moved out of it. Text that cannot be followed gives nullopt.
 */
#include "checks/call_arguments.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace harness {

namespace {

bool is_identifier_char(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::optional<std::size_t> offset_of(std::string_view source, std::size_t line, std::size_t column) {
    if (line == 0 || column == 0) return std::nullopt;
    std::size_t line_start = 0;
    for (std::size_t current = 1; current < line; ++current) {
        line_start = source.find('\n', line_start);
        if (line_start == std::string_view::npos) return std::nullopt;
        ++line_start;
    }
    // The last line may lack a newline: min turns npos into the end of the source.
    const std::size_t line_end = std::min(source.find('\n', line_start), source.size());
    if (column - 1 >= line_end - line_start) return std::nullopt;
    return line_start + column - 1;
}

// Collects the spelling of the tokens inside one pair of parentheses.
class ArgumentScanner {
public:
    ArgumentScanner(std::string_view source, std::size_t position) : source_(source), position_(position) {}

    std::optional<std::string> scan_name_and_arguments() {
        // The position must be on the first character of an unqualified name: in `a::b(x)`,
        // starting at `a` fails at the colon.
        if (at_end() || !is_identifier_char(peek()) || is_digit(peek())) return std::nullopt;
        while (!at_end() && is_identifier_char(peek())) ++position_;
        if (!skip_blanks() || at_end() || peek() != '(') return std::nullopt;
        ++position_;
        return scan_arguments(false);
    }

    // The whole source as the text between an opening parenthesis and its
    // closing one.
    std::optional<std::string> scan_to_end() { return scan_arguments(true); }

    // Where the text holds the commas that separate the arguments as
    // expressions.
    [[nodiscard]] const std::vector<std::size_t>& separating_commas() const noexcept { return commas_; }

private:
    bool at_end() const noexcept { return position_ >= source_.size(); }
    char peek(std::size_t ahead = 0) const noexcept {
        return position_ + ahead < source_.size() ? source_[position_ + ahead] : '\0';
    }

    // Skips white space and comments; false on an unterminated comment.
    bool skip_blanks() {
        while (!at_end()) {
            if (is_space(peek())) {
                ++position_;
            } else if (peek() == '\\' && peek(1) == '\n') {
                position_ += 2;
            } else if (peek() == '/' && peek(1) == '/') {
                // Stops at the newline, which the next round skips as white space.
                position_ = std::min(source_.find('\n', position_), source_.size());
            } else if (peek() == '/' && peek(1) == '*') {
                const std::size_t close = source_.find("*/", position_ + 2);
                if (close == std::string_view::npos) return false;
                position_ = close + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    // With `to_end`, the end of the source closes the list, and a closing
    // parenthesis of its own is out of place.
    std::optional<std::string> scan_arguments(bool to_end) {
        // Starts at 1 for the opening parenthesis, which is already consumed or, with `to_end`,
        // only implied.
        int depth = 1;
        // Square and curly brackets share one count, as a comma inside either separates nothing. A
        // `<` is not counted, so a comma between template arguments does separate.
        int brackets = 0;
        while (true) {
            const std::size_t before = position_;
            if (!skip_blanks()) return std::nullopt;
            if (at_end()) return to_end ? std::optional<std::string>(std::move(text_)) : std::nullopt;
            if (position_ != before) pending_space_ = true;
            const char c = peek();
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                // Returns before any pending space is written, so the text has no trailing blank.
                // Offsets in commas_ hold for the moved text.
                return to_end ? std::nullopt : std::optional<std::string>(std::move(text_));
            } else if (c == '[' || c == '{') {
                ++brackets;
            } else if (c == ']' || c == '}') {
                --brackets;
            }
            // Within a number a single quote is a digit separator, as in `1'000`, and opens no
            // literal.
            if (c == '"' || (c == '\'' && !in_number_)) {
                if (!copy_literal()) return std::nullopt;
            } else {
                emit(c);
                ++position_;
                // Where the comma landed, past any space that emit put first.
                if (c == ',' && depth == 1 && brackets == 0) commas_.push_back(text_.size() - 1);
            }
        }
    }

    // Appends one character outside a literal's content and tracks whether a number is being
    // written. Call it before advancing position_, because peek(1) must be the character after
    // `c`.
    void emit(char c) {
        if (pending_space_ && !text_.empty()) text_ += ' ';
        const char previous = pending_space_ || text_.empty() ? ' ' : text_.back();
        pending_space_ = false;
        // Keeps `1e-5` one number; in `1-5` the sign ends it.
        const bool exponent_sign = (c == '+' || c == '-') && in_number_ &&
                                   (previous == 'e' || previous == 'E' || previous == 'p' || previous == 'P');
        const bool starts_number = (is_digit(c) && previous != '.') || (c == '.' && is_digit(peek(1)));
        // A digit that continues an identifier, as in `x1`, starts no number.
        if (starts_number && !is_identifier_char(previous)) {
            in_number_ = true;
        } else if (!is_identifier_char(c) && c != '.' && c != '\'' && !exponent_sign) {
            in_number_ = false;
        }
        text_ += c;
    }

    // The identifier just emitted before a quote decides whether it is raw.
    bool raw_prefix() const {
        static constexpr std::array<std::string_view, 5> prefixes{"R", "u8R", "uR", "UR", "LR"};
        return std::ranges::any_of(prefixes, [this](std::string_view prefix) {
            if (!text_.ends_with(prefix)) return false;
            const std::size_t start = text_.size() - prefix.size();
            // The prefix must be the whole identifier: `u8R` fails as `R`, because `8` precedes
            // it, and then matches as `u8R`, while a macro name such as `FOOR` matches none.
            return start == 0 || !is_identifier_char(text_[start - 1]);
        });
    }

    // Copies a string or character literal as written; false if unterminated.
    bool copy_literal() {
        const char quote = peek();
        // Decided before emit, which clears pending_space_ and appends the quote that raw_prefix
        // must not see. A prefix separated from the quote by a blank does not count.
        const bool raw = quote == '"' && !pending_space_ && raw_prefix();
        emit(quote);
        ++position_;
        if (raw) {
            const std::size_t open = source_.find('(', position_);
            if (open == std::string_view::npos) return false;
            // In `R"x(a)b)x"` the delimiter is `x`, so only `)x"` closes the literal and the `)`
            // after `a` is content.
            const std::string closing = ")" + std::string(source_.substr(position_, open - position_)) + "\"";
            const std::size_t close = source_.find(closing, open);
            if (close == std::string_view::npos) return false;
            // Copied without emit, so line breaks and runs of spaces inside the literal survive.
            text_.append(source_.substr(position_, close + closing.size() - position_));
            position_ = close + closing.size();
            return true;
        }
        while (!at_end() && peek() != '\n') {
            const char c = peek();
            text_ += c;
            ++position_;
            // The character after a backslash is copied unexamined: `\"` does not close the
            // literal, and a backslash before a line break carries it onto the next line.
            if (c == '\\' && !at_end()) {
                text_ += peek();
                ++position_;
            } else if (c == quote) {
                return true;
            }
        }
        return false;
    }

    std::string_view source_;
    std::size_t position_;
    std::string text_;
    // Blanks were skipped but not yet written; emit writes them as one space, or drops them at the
    // start of the text.
    bool pending_space_ = false;
    bool in_number_ = false;
    // Offsets into text_, not into source_.
    std::vector<std::size_t> commas_;
};

// Removing plain spaces is enough, since the scan leaves no other white space outside literals.
std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

// For `CHECK( a ==  b )` with the position on the `C`, the result is `a == b`.
std::optional<std::string> call_arguments_at(std::string_view source, std::size_t line, std::size_t column) {
    const std::optional<std::size_t> offset = offset_of(source, line, column);
    if (!offset) return std::nullopt;
    return ArgumentScanner(source, *offset).scan_name_and_arguments();
}

// `a, f(b, c)` gives `a` and `f(b, c)`: the comma at offset 1 is noted, the one at depth 2 is not.
// An empty text gives one empty expression.
std::optional<std::vector<std::string>> call_expressions(std::string_view arguments) {
    ArgumentScanner scanner(arguments, 0);
    const std::optional<std::string> text = scanner.scan_to_end();
    if (!text) return std::nullopt;
    std::vector<std::string> expressions;
    std::size_t start = 0;
    for (const std::size_t comma : scanner.separating_commas()) {
        // The offsets belong to the scanned text, so the cuts are made there and not in
        // `arguments`, whose spacing may differ.
        expressions.push_back(trimmed(std::string_view(*text).substr(start, comma - start)));
        start = comma + 1;
    }
    expressions.push_back(trimmed(std::string_view(*text).substr(start)));
    return expressions;
}

}  // namespace harness
