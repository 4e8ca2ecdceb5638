#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "harness/render.hpp"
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
    TestRegistration(std::string name, TestFunction function, SourcePosition where, const Attributes&... attributes)
        : test_{.name = std::move(name), .source_file = source_path(where), .function = function}, where_(where) {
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

// HARNESS_TEST_ROWS(name, rows, attributes...)(const Row& row) { body }:
// one test per entry of `rows`, named `name::label`, each with the
// attributes. `rows` is a C array or a std::array with static storage
// duration, so that each row's test is a plain function. The parameter is
// written out, as `const Row&` with Row the rows' element type: any other
// type declares no function that the macro knows, and the compiler says that
// no declaration matches. The label of a row is what an ADL
// `harness_label(const Row&)` returns, else the row itself when it is text,
// else the row as a check shows it (a number, `'a'`, `(1, 2)`, through its
// harness_render or operator<<), else the row's 0-based index; control
// characters in it are written as escapes (`\n`), and an empty one is the
// index.
#define HARNESS_TEST_ROWS(name, rows, ...)                                                                      \
    struct harness_rows_of_##name {                                                                             \
        static void body(const ::harness::RowOf<decltype(rows)>& row);                                          \
    };                                                                                                          \
    [[maybe_unused]] static const ::harness::RowTestRegistration<rows, &harness_rows_of_##name::body>           \
        harness_registration_of_##name{#name, ::harness::SourcePosition::current() __VA_OPT__(, ) __VA_ARGS__}; \
    void harness_rows_of_##name::body

// HARNESS_TEST_FIXTURE(Fixture, name, attributes...) { body }: the test
// `name`, whose body runs as a member of a type derived from Fixture, on a
// Fixture made for this run alone. Fixture's constructor is the setup: a
// failed check there fails the test before the body. Its destructor is the
// teardown and runs also after a failed check in the body. Destructors cannot
// throw, so it should use the non-fatal checks: a fatal one that fails there
// calls std::terminate, and the test is reported as crashed and the run stops,
// as at a crash.
#define HARNESS_TEST_FIXTURE(fixture, name, ...)    \
    struct harness_fixture_of_##name : fixture {    \
        void body();                                \
    };                                              \
    HARNESS_TEST(name __VA_OPT__(, ) __VA_ARGS__) { \
        harness_fixture_of_##name harness_fixture;  \
        harness_fixture.body();                     \
    }                                               \
    void harness_fixture_of_##name::body()

namespace harness {

// Rows whose count the compiler knows.
template <class Rows>
concept RowTable = std::is_bounded_array_v<std::remove_cvref_t<Rows>> ||
                   requires { std::tuple_size<std::remove_cvref_t<Rows>>::value; };

template <class Rows>
struct RowCount : std::tuple_size<Rows> {};
template <class Row, std::size_t count>
struct RowCount<Row[count]> : std::integral_constant<std::size_t, count> {};
template <class Rows>
inline constexpr std::size_t row_count = RowCount<std::remove_cvref_t<Rows>>::value;

template <class Rows>
using RowOf = std::remove_cvref_t<decltype(*std::begin(std::declval<Rows&>()))>;

// The name of the row test: `base::label`, with the label made safe for a
// listing, or the row's index when the label is empty.
[[nodiscard]] std::string row_test_name(std::string_view base, std::string_view label, std::size_t index);

// The label that the row gives itself, empty when it gives none.
template <class Row>
[[nodiscard]] std::string row_label(const Row& row) {
    if constexpr (requires { harness_label(row); }) {
        static_assert(std::constructible_from<std::string, decltype(harness_label(row))>,
                      "harness_label must return a text: something a std::string can be made from");
        return std::string(harness_label(row));
    } else if constexpr (std::convertible_to<const Row&, std::string_view>) {
        if constexpr (std::is_pointer_v<Row>) {
            if (row == nullptr) return {};
        }
        return std::string(std::string_view(row));
    } else if constexpr (std::is_enum_v<Row> && !HasHarnessRender<Row>) {
        // Without its scopes, which compilers spell differently: Colour(1).
        const std::string shown = rendered(row);
        const std::size_t scope = shown.rfind("::", shown.rfind('('));
        return scope == std::string::npos ? shown : shown.substr(scope + 2);
    } else if constexpr (RendersItself<Row> && !std::is_pointer_v<Row>) {
        // As a check shows it; an address would name the test differently in each run.
        return rendered(row);
    } else {
        return {};
    }
}

template <auto Body, const auto& Rows, std::size_t Index>
TestOutcome row_test_function() {
    Body(Rows[Index]);
    return TestOutcome::success();
}

// The tests of HARNESS_TEST_ROWS, one registration per row.
template <const auto& Rows, auto Body>
class RowTestRegistration {
    static_assert(RowTable<decltype(Rows)>,
                  "HARNESS_TEST_ROWS needs rows whose count is known at compile time: a C array or a std::array");
    static constexpr std::size_t count = row_count<decltype(Rows)>;
    static_assert(count > 0, "HARNESS_TEST_ROWS needs at least one row");

public:
    template <TestAttribute... Attributes>
    RowTestRegistration(const char* base, SourcePosition where, const Attributes&... attributes)
        : RowTestRegistration(base, where, std::make_index_sequence<count>{}, attributes...) {}

private:
    template <std::size_t... Index, class... Attributes>
    RowTestRegistration(const char* base, SourcePosition where, std::index_sequence<Index...> /*rows*/,
                        const Attributes&... attributes)
        : registrations_{TestRegistration(row_test_name(base, row_label(Rows[Index]), Index),
                                          row_test_function<Body, Rows, Index>, where, attributes...)...} {}

    std::array<TestRegistration, count> registrations_;
};

}  // namespace harness
