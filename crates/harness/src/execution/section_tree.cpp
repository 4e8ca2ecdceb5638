#include "execution/section_tree.hpp"

#include <algorithm>

#include "harness/render.hpp"

namespace harness {

namespace {

// Only a pointer, so that the thread's storage needs no destructor.
constinit thread_local SectionTree* calling_thread_tree = nullptr;

}  // namespace

SectionTree::SectionTree() noexcept : previous_(calling_thread_tree) { calling_thread_tree = this; }

SectionTree::~SectionTree() { calling_thread_tree = previous_; }

SectionTree* SectionTree::of_calling_thread() noexcept { return calling_thread_tree; }

bool SectionTree::Node::all_children_finished() const noexcept {
    return std::ranges::all_of(children, [](const std::unique_ptr<Node>& child) { return child->finished; });
}

void SectionTree::begin_pass() noexcept {
    current_ = &root_;
    root_.entered_child = false;
    deepest_ = nullptr;
    left_by_exception_ = nullptr;
    progressed_ = false;
}

SectionTree::Node& SectionTree::child_of(Node& parent, std::string_view name, const SourcePosition& where) {
    // A section is known by its name and line: one that a loop meets again is
    // the same, and two of one name on different lines are two.
    const auto same = [&](const std::unique_ptr<Node>& child) {
        return child->name == name && child->where.line() == where.line() &&
               std::string_view(child->where.file_name()) == where.file_name();
    };
    if (const auto found = std::ranges::find_if(parent.children, same); found != parent.children.end()) {
        return **found;
    }
    auto child = std::make_unique<Node>();
    child->name = name;
    child->where = where;
    child->parent = &parent;
    return *parent.children.emplace_back(std::move(child));
}

bool SectionTree::enter(std::string_view name, const SourcePosition& where) {
    Node& section = child_of(*current_, name, where);
    // An exception that left a section before this one was caught: it is
    // not the pass's any more.
    left_by_exception_ = nullptr;
    if (section.finished || current_->entered_child) return false;
    current_->entered_child = true;
    section.entered_child = false;
    current_ = &section;
    deepest_ = &section;
    return true;
}

void SectionTree::leave(bool by_exception) noexcept {
    Node& section = *current_;
    current_ = section.parent;
    // An exception that comes up from a child goes on unwinding; any other
    // starts here.
    const bool first_left = by_exception && (left_by_exception_ == nullptr || left_by_exception_->parent != &section);
    if (first_left) {
        left_by_exception_ = &section;
    } else if (!by_exception) {
        left_by_exception_ = nullptr;
    }
    section.finished = first_left || section.all_children_finished();
    if (section.finished) progressed_ = true;
}

bool SectionTree::another_pass() const noexcept { return progressed_ && !root_.all_children_finished(); }

std::string SectionTree::pass_path() const { return path_of(deepest_); }

std::string SectionTree::exception_path() const { return path_of(left_by_exception_); }

std::string SectionTree::path_of(const Node* innermost) {
    std::vector<const Node*> path;
    for (const Node* node = innermost; node != nullptr && node->parent != nullptr; node = node->parent) {
        path.push_back(node);
    }
    std::string lines;
    for (auto node = path.rbegin(); node != path.rend(); ++node) {
        lines += "\n  with: ";
        lines += section_note((*node)->name);
    }
    return lines;
}

std::string section_note(std::string_view name) { return "section " + rendered(name); }

}  // namespace harness
