#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/source_position.hpp"

namespace harness {

// The sections of one test's body as its passes meet them, and where the
// running pass stands among them. It belongs to the thread that makes it, the
// one that runs the body, for as long as it lives.
class SectionTree {
public:
    SectionTree() noexcept;
    SectionTree(const SectionTree&) = delete;
    SectionTree& operator=(const SectionTree&) = delete;
    ~SectionTree();

    // The tree of the body that the calling thread runs, or null.
    [[nodiscard]] static SectionTree* of_calling_thread() noexcept;

    // A pass starts at the body's top, inside no section.
    void begin_pass() noexcept;
    // Whether the pass enters the section met where it stands: the first
    // unfinished one of each level, and no other of that level. One met for
    // the first time waits while a section that earlier passes met there is
    // unfinished, so that a name that differs on each pass cannot keep its
    // siblings from running. Until the matching leave, the pass stands in it.
    [[nodiscard]] bool enter(std::string_view name, const SourcePosition& where);
    // Leaves the section that the pass stands in. A section is finished once
    // none of the sections met in it is unfinished. An exception finishes the
    // section that it leaves first, whose sections not run yet are dropped,
    // and leaves those around it unfinished, as their later sections are not
    // met yet.
    void leave(bool by_exception) noexcept;
    // Ends the pass, `cut_short` by an exception or not, and tells whether
    // another has a section to run. A pass that finished no section would
    // repeat itself, and ends the test; if it ran to its end, it did not meet
    // a section that an earlier pass met, which it fails as a non-fatal check.
    [[nodiscard]] bool end_pass(bool cut_short);

    // The sections that the pass entered, as the lines that notes add to a
    // failure: "\n  with: section "NAME"" each, outermost first.
    [[nodiscard]] std::string pass_path() const;
    // The same for the sections that the pass's exception left.
    [[nodiscard]] std::string exception_path() const;

private:
    struct Node {
        std::string name;
        SourcePosition where;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        // The pass, counted from 1, that met it first.
        std::size_t first_met = 0;
        bool finished = false;
        // Whether the pass entered one of the children, and so passes by the others.
        bool entered_child = false;
        // Whether, as the pass entered it, one of the children was unfinished:
        // all of them were met by earlier passes then.
        bool known_child_unfinished = false;

        [[nodiscard]] bool all_children_finished() const noexcept;
    };

    [[nodiscard]] Node& child_of(Node& parent, std::string_view name, const SourcePosition& where) const;
    void fail_section_not_met_again() const;
    [[nodiscard]] static std::string path_of(const Node* innermost);

    Node root_;
    // The running pass's number.
    std::size_t pass_ = 0;
    Node* current_ = &root_;
    // The last section that the pass entered: the innermost of its path.
    Node* deepest_ = nullptr;
    // Of the pass's exception: the section that it left first, and the
    // outermost that it has left so far.
    Node* thrown_in_ = nullptr;
    Node* unwound_to_ = nullptr;
    bool progressed_ = false;
    SectionTree* previous_;
};

// How a note names a section: section "NAME", quoted and escaped as a check shows a text.
[[nodiscard]] std::string section_note(std::string_view name);

}  // namespace harness
