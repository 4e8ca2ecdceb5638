#pragma once

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace harness {

// Where something stands in the source: the file as the compiler names it,
// and the 1-based line and column. From std::source_location where the
// standard library has it, else from the compiler's builtins (as clang 14
// with GCC 12's library needs), which give the same positions.
class SourcePosition {
public:
#if defined(__cpp_lib_source_location)
    [[nodiscard]] static constexpr SourcePosition current(
        std::source_location where = std::source_location::current()) noexcept {
        return {where.file_name(), where.line(), where.column()};
    }
#else
    [[nodiscard]] static constexpr SourcePosition current(const char* file = __builtin_FILE(),
                                                          unsigned line = __builtin_LINE(),
                                                          unsigned column = __builtin_COLUMN()) noexcept {
        return {file, line, column};
    }
#endif

    constexpr SourcePosition() noexcept = default;

    [[nodiscard]] constexpr const char* file_name() const noexcept { return file_; }
    [[nodiscard]] constexpr unsigned line() const noexcept { return line_; }
    [[nodiscard]] constexpr unsigned column() const noexcept { return column_; }

private:
    constexpr SourcePosition(const char* file, unsigned line, unsigned column) noexcept
        : file_(file), line_(line), column_(column) {}

    const char* file_ = "";
    unsigned line_ = 0;
    unsigned column_ = 0;
};

}  // namespace harness
