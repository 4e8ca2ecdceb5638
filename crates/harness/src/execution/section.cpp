#include "harness/section.hpp"

#include <exception>
#include <string>

#include "execution/section_tree.hpp"
#include "harness/checks.hpp"

namespace harness {

Section::Section(std::string_view name, SourcePosition where) {
    SectionTree* tree = SectionTree::of_calling_thread();
    if (tree == nullptr) {
        // Another thread's pass would race the body's and could not run its
        // own sections apart.
        fail_check_and_go_on(
            "sections run only on the thread that runs the test's body: " + section_note(name) + " is passed by",
            where);
        return;
    }
    // Made first, so that a note that cannot be made leaves the tree as it was.
    note_.emplace(section_note(name));
    if (!tree->enter(name, where)) {
        note_.reset();
        return;
    }
    tree_ = tree;
    exceptions_at_entry_ = std::uncaught_exceptions();
}

Section::~Section() {
    if (tree_ != nullptr) tree_->leave(std::uncaught_exceptions() > exceptions_at_entry_);
}

}  // namespace harness
