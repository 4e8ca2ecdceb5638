#include "execution/section_tree.hpp"

#include <algorithm>

#include "harness/checks.hpp"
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
    ++pass_;
    current_ = &root_;
    root_.entered_child = false;
    root_.known_child_unfinished = !root_.all_children_finished();
    deepest_ = nullptr;
    thrown_in_ = nullptr;
    unwound_to_ = nullptr;
    progressed_ = false;
}

SectionTree::Node& SectionTree::child_of(Node& parent, std::string_view name, const SourcePosition& where) const {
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
    child->first_met = pass_;
    return *parent.children.emplace_back(std::move(child));
}

bool SectionTree::enter(std::string_view name, const SourcePosition& where) {
    Node& section = child_of(*current_, name, where);
    // Whatever exception left a section before this was caught.
    thrown_in_ = nullptr;
    unwound_to_ = nullptr;
    if (section.finished || current_->entered_child) return false;
    if (section.first_met == pass_ && current_->known_child_unfinished) return false;
    current_->entered_child = true;
    section.entered_child = false;
    section.known_child_unfinished = !section.all_children_finished();
    current_ = &section;
    deepest_ = &section;
    return true;
}

void SectionTree::leave(bool by_exception) noexcept {
    Node& section = *current_;
    current_ = section.parent;
    if (!by_exception) {
        thrown_in_ = nullptr;
        unwound_to_ = nullptr;
        section.finished = section.all_children_finished();
    } else if (unwound_to_ != nullptr) {
        // Coming up from the child that it left last: the sections after that
        // child are not met yet. (Any section met since would have cleared it.)
        unwound_to_ = &section;
        section.finished = false;
    } else {
        thrown_in_ = &section;
        unwound_to_ = &section;
        section.finished = true;
    }
    if (section.finished) progressed_ = true;
}

bool SectionTree::end_pass(bool cut_short) {
    if (!progressed_) {
        // Cut short, the pass may have stopped before the sections it would
        // meet, and its failure tells why.
        if (!cut_short) fail_section_not_met_again();
        return false;
    }
    // Cut short inside a section, the pass met none of those after it.
    if (cut_short && unwound_to_ != nullptr) return true;
    return !root_.all_children_finished();
}

void SectionTree::fail_section_not_met_again() const {
    // The innermost section that the pass entered, which it left unfinished
    // as it finished none, entered no child: the first of its unfinished
    // children, met by an earlier pass, it did not meet. A body without
    // sections has none.
    const Node& innermost = deepest_ != nullptr ? *deepest_ : root_;
    const auto not_met =
        std::ranges::find_if(innermost.children, [](const std::unique_ptr<Node>& child) { return !child->finished; });
    if (not_met == innermost.children.end()) return;
    const Node& section = **not_met;
    fail_check_and_go_on(section_note(section.name) +
                             " was met on one pass but not on the next, so it did not run: a section must be met, "
                             "by the same name, on every pass until it has run" +
                             path_of(section.parent),
                         section.where);
}

std::string SectionTree::pass_path() const { return path_of(deepest_); }

std::string SectionTree::exception_path() const { return path_of(thrown_in_); }

std::string SectionTree::path_of(const Node* innermost) {
    std::vector<const Node*> path;
    for (const Node* node = innermost; node != nullptr && node->parent != nullptr; node = node->parent) {
        path.push_back(node);
    }
    std::reverse(path.begin(), path.end());
    std::string lines;
    for (const Node* node : path) {
        lines += "\n  with: ";
        lines += section_note(node->name);
    }
    return lines;
}

std::string section_note(std::string_view name) { return "section " + rendered(name); }

}  // namespace harness
