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
#include "harness/test_section.hpp"

// HARNESS_TEST(name, attributes...) { body }: declares the test `name` and
// registers it, in any file, with its name written once. A body that returns
// passes. The attributes, in any order:
//   harness::ignored() or harness::ignored("reason")
//   harness::should_fail() or harness::should_fail("text the failure message holds")
//   harness::kind(harness::TestKind::unit), or integration, doc, unknown (the default)
//   harness::runs_alone()
// Registered tests run, and are listed, in ascending name order; main may be
// the one of harness::main, which runs them all.
#define HARNESS_TEST(name, ...)                                                                        \
    void name();                                                                                       \
    HARNESS_REGISTRATION_(harness_registration_of_##name, #name, ::harness::SourcePosition::current(), \
                          ::harness::test_function<name>, nullptr, __VA_ARGS__);                       \
    void name()

// The constant record of a test, and its entry in the section that the run
// reads (harness/test_section.hpp).
#define HARNESS_REGISTRATION_(variable, name, where, function, rows, ...)                                       \
    static constexpr ::harness::TestRegistration variable{name, where, ::harness::test_attributes(__VA_ARGS__), \
                                                          function, rows};                                      \
    HARNESS_TEST_SECTION_ENTRY_ static const ::harness::TestRegistration* const variable##_entry = &variable

namespace harness {

// What the attributes of a registered test set, as constants; its descriptor
// takes them when the run starts.
struct TestAttributes {
    bool ignore = false;
    const char* ignore_message = nullptr;
    PanicExpectation should_panic = PanicExpectation::no;
    const char* expected_message = nullptr;
    TestKind kind = TestKind::unknown;
    bool runs_alone = false;
};

// What an attribute is: it sets what it names in the registered test's attributes.
template <class Attribute>
concept TestAttribute = requires(const Attribute& attribute, TestAttributes& test) { attribute.apply(test); };

namespace attributes {

struct Ignored {
    const char* reason;
    constexpr void apply(TestAttributes& test) const noexcept {
        test.ignore = true;
        if (reason != nullptr) test.ignore_message = reason;
    }
};

struct ShouldFail {
    const char* expected_message;
    constexpr void apply(TestAttributes& test) const noexcept {
        test.should_panic = expected_message == nullptr ? PanicExpectation::yes : PanicExpectation::yes_with_message;
        test.expected_message = expected_message;
    }
};

struct Kind {
    TestKind kind;
    constexpr void apply(TestAttributes& test) const noexcept { test.kind = kind; }
};

struct RunsAlone {
    static constexpr void apply(TestAttributes& test) noexcept { test.runs_alone = true; }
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

// The attributes of a test, applied in the order written, at compile time.
template <TestAttribute... Attributes>
[[nodiscard]] constexpr TestAttributes test_attributes(const Attributes&... attributes) noexcept {
    TestAttributes test;
    (attributes.apply(test), ...);
    return test;
}

// The tests of one HARNESS_TEST_ROWS: a function and a label for each row.
struct TestRows {
    std::size_t count = 0;
    const TestFunction* functions = nullptr;
    std::string (*label)(std::size_t index) = nullptr;
};

// A test that HARNESS_TEST registered: constant data, which needs no code to
// run before main; the run makes the descriptors from it when it starts.
struct TestRegistration {
    const char* name = nullptr;
    // The line of the test's macro; the columns of its name are found where
    // its file's text is embedded.
    SourcePosition where;
    TestAttributes attributes;
    // The test's, or null for the rows' tests.
    TestFunction function = nullptr;
    const TestRows* rows = nullptr;

    // Every registered test, in ascending name order.
    [[nodiscard]] static std::vector<TestDescriptor> all();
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
    HARNESS_REGISTRATION_(harness_registration_of_##name, #name, ::harness::SourcePosition::current(), nullptr, \
                          (&::harness::RowTestsOf<rows, &harness_rows_of_##name::body>::tests), __VA_ARGS__);   \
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

template <auto Body, const auto& Rows, std::size_t... Index>
constexpr std::array<TestFunction, sizeof...(Index)> row_test_functions(
    std::index_sequence<Index...> /*rows*/) noexcept {
    return {row_test_function<Body, Rows, Index>...};
}

// The tests of HARNESS_TEST_ROWS, as constants: a function for each row,
// and the rows' labels, which are known only when the run starts.
template <const auto& Rows, auto Body>
class RowTestsOf {
    static_assert(RowTable<decltype(Rows)>,
                  "HARNESS_TEST_ROWS needs rows whose count is known at compile time: a C array or a std::array");
    static constexpr std::size_t count = row_count<decltype(Rows)>;
    static_assert(count > 0, "HARNESS_TEST_ROWS needs at least one row");

    static constexpr std::array<TestFunction, count> functions =
        row_test_functions<Body, Rows>(std::make_index_sequence<count>{});
    static std::string label(std::size_t index) { return row_label(Rows[index]); }

public:
    static constexpr TestRows tests{count, functions.data(), &label};
};

}  // namespace harness
