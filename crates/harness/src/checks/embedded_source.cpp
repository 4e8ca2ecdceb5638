#include "harness/embedded_source.hpp"

namespace harness {

namespace {

// Registrations happen during static initialization, on one thread, and are
// only read afterwards, so a plain list needs no lock.
constinit const EmbeddedSource* registered_sources = nullptr;

}  // namespace

EmbeddedSource::EmbeddedSource(std::string_view path, std::string_view text) noexcept
    : path_(path), text_(text), next_(registered_sources) {
    registered_sources = this;
}

const EmbeddedSource* EmbeddedSource::find(std::string_view path) noexcept {
    for (const EmbeddedSource* source = registered_sources; source != nullptr; source = source->next_) {
        if (source->path_ == path) return source;
    }
    return nullptr;
}

}  // namespace harness
