#pragma once

#include <string_view>

namespace harness {

// The text of one source file, embedded by the build so that a failed
// condition check can quote its condition as written. Objects of this type are
// made by generated code at static initialization, before any test runs.
class EmbeddedSource {
public:
    EmbeddedSource(std::string_view path, std::string_view text) noexcept;
    EmbeddedSource(const EmbeddedSource&) = delete;
    EmbeddedSource& operator=(const EmbeddedSource&) = delete;
    ~EmbeddedSource() = default;

    // The embedded file that the compiler names `path`, or null.
    [[nodiscard]] static const EmbeddedSource* find(std::string_view path) noexcept;

    [[nodiscard]] std::string_view text() const noexcept { return text_; }

private:
    std::string_view path_;
    std::string_view text_;
    const EmbeddedSource* next_;
};

}  // namespace harness
