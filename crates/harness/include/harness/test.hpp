#pragma once

#include <vector>

#include "harness/source_position.hpp"
#include "harness/test_descriptor.hpp"

// HARNESS_TEST(name, attributes...) { body }: declares the test `name` and
// registers it, in any file, with its name written once. A body that returns
// passes. The attributes, in any order:
//   harness::ignored() or harness::ignored("reason")
//   harness::should_fail() or harness::should_fail("text the failure message holds")
//   harness::kind(harness::TestKind::unit), or integration, doc, unknown (the default)
//   harness::runs_alone()
// Registered tests run, and are listed, in ascending name order; main may be
// the one of harness::main, which runs them all.
#define HARNESS_TEST(name, ...)                                                                                  \
    void name();                                                                                                 \
    [[maybe_unused]] static const ::harness::TestRegistration harness_registration_of_##name{                    \
        #name, ::harness::test_function<name>, ::harness::SourcePosition::current() __VA_OPT__(, ) __VA_ARGS__}; \
    void name()

namespace harness {

// What an attribute is: it sets what it names in the registered test's descriptor.
template <class Attribute>
concept TestAttribute = requires(const Attribute& attribute, TestDescriptor& test) { attribute.apply(test); };

namespace attributes {

struct Ignored {
    const char* reason;
    void apply(TestDescriptor& test) const {
        test.ignore = true;
        if (reason != nullptr) test.ignore_message = reason;
    }
};

struct ShouldFail {
    const char* expected_message;
    void apply(TestDescriptor& test) const {
        test.should_panic = expected_message == nullptr
                                ? ShouldPanic{PanicExpectation::yes, {}}
                                : ShouldPanic{PanicExpectation::yes_with_message, expected_message};
    }
};

struct Kind {
    TestKind kind;
    void apply(TestDescriptor& test) const { test.test_type = kind; }
};

struct RunsAlone {
    static void apply(TestDescriptor& test) { test.runs_alone = true; }
};

}  // namespace attributes

// Not run unless --ignored or --include-ignored asks; the reason is shown beside it.
[[nodiscard]] constexpr attributes::Ignored ignored(const char* reason = nullptr) noexcept { return {reason}; }
// Passes only if the test fails, and then only if its failure message holds the text, when one is given.
[[nodiscard]] constexpr attributes::ShouldFail should_fail(const char* expected_message = nullptr) noexcept {
    return {expected_message};
}
// The time limits and the JUnit class of the test's kind.
[[nodiscard]] constexpr attributes::Kind kind(TestKind kind) noexcept { return {kind}; }
// Runs while no other test does: it waits for those running, and the next wait for it.
[[nodiscard]] constexpr attributes::RunsAlone runs_alone() noexcept { return {}; }

// A test that HARNESS_TEST registered, at static initialization.
class TestRegistration {
public:
    template <TestAttribute... Attributes>
    TestRegistration(const char* name, TestFunction function, SourcePosition where, const Attributes&... attributes)
        : test_{.name = name, .source_file = source_path(where), .function = function}, where_(where) {
        (attributes.apply(test_), ...);
        enlist();
    }
    TestRegistration(const TestRegistration&) = delete;
    TestRegistration& operator=(const TestRegistration&) = delete;
    ~TestRegistration() = default;

    // Every registered test, in ascending name order, each with the line of
    // its HARNESS_TEST (the columns of its name are found where its file's
    // text is embedded).
    [[nodiscard]] static std::vector<TestDescriptor> all();

private:
    void enlist() noexcept;

    TestDescriptor test_;
    SourcePosition where_;
    const TestRegistration* next_ = nullptr;
};

}  // namespace harness
