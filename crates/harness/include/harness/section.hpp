#pragma once

#include <optional>
#include <string_view>

#include "harness/note.hpp"
#include "harness/source_position.hpp"

namespace harness {

class SectionTree;

// HARNESS_SECTION(name) { block }: a part of a test that runs apart from its
// siblings. The test's body runs once for each innermost section, from its
// top each time: the code before, between and after sections runs on every
// pass, and each pass enters the first unfinished section at each level and
// passes by the others; of those, one that earlier passes met comes before
// one met for the first time. A check that fails inside a section names the
// path of sections, outermost first, as notes ("  with: section "name"").
// A fatal failure or an exception ends the pass and finishes the section it
// happened in; the sections that remain run on the passes after it. A skip
// ends the test, and so does a pass that finishes no section: one that ran
// to its end then did not meet a section that an earlier pass met, as when a
// name holds a seed or a counter, and it fails as a non-fatal check naming
// that section. A section must be met by the same name on every pass until
// it has run.
// Sections run on the thread that runs the test's body: met on any other
// thread, a section fails as a non-fatal check does and its block is passed by.
class [[nodiscard]] Section {
public:
    Section(std::string_view name, SourcePosition where);
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;
    ~Section();

    // Whether this pass runs the section's block.
    explicit operator bool() const noexcept { return tree_ != nullptr; }

private:
    // The tree of the body that entered the section; null when it was passed by.
    SectionTree* tree_ = nullptr;
    // To tell an exception that leaves the section from one it was entered under.
    int exceptions_at_entry_ = 0;
    std::optional<Note> note_;
};

}  // namespace harness

#define HARNESS_SECTION_JOIN_(left, right) left##right
#define HARNESS_SECTION_NAMED_(variable, name) \
    if (const ::harness::Section variable{name, ::harness::SourcePosition::current()}; variable)
// A name of its own for each section, so that nested ones shadow nothing.
#define HARNESS_SECTION_WITH_(counter, name) \
    HARNESS_SECTION_NAMED_(HARNESS_SECTION_JOIN_(harness_section_, counter), name)
#define HARNESS_SECTION(name) HARNESS_SECTION_WITH_(__COUNTER__, name)

#if !defined(HARNESS_NO_SHORT_NAMES)
#if !defined(SECTION)
#define SECTION HARNESS_SECTION
#else
#pragma message("harness: SECTION was defined before harness/section.hpp and stays as it was; use HARNESS_SECTION")
#endif
#endif
