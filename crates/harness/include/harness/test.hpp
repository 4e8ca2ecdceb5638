#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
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
// A test declared in a namespace is named with the namespaces around it,
// `outer::inner::name`: anonymous ones left out, inline ones as the compiler
// writes them (GCC does, clang does not). Registered tests run, and are
// listed, in ascending name order; main may be the one of harness::main,
// which runs them all.
#define HARNESS_TEST(name, ...)                                                                            \
    void name();                                                                                           \
    struct harness_scope_of_##name {                                                                       \
        HARNESS_DECLARED_IN_                                                                               \
    };                                                                                                     \
    HARNESS_REGISTRATION_(name, harness_scope_of_##name, ::harness::test_function<name>, nullptr, nullptr, \
                          __VA_ARGS__);                                                                    \
    void name()

// What the compiler calls a function of the struct that a macro declares
// beside its test, which names the namespaces that the test's name starts
// with; called at compile time only, it leaves no code.
#define HARNESS_DECLARED_IN_ \
    static constexpr const char* declared_in() noexcept { return __PRETTY_FUNCTION__; }

// The constant record of a test, and its entry in the section that the run
// reads (harness/test_section.hpp).
#define HARNESS_REGISTRATION_(name, scope, function, rows, types, ...)           \
    static constexpr ::harness::TestRegistration harness_registration_of_##name{ \
        #name,                                                                   \
        scope::declared_in(),                                                    \
        ::harness::SourcePosition::current(),                                    \
        ::harness::test_attributes(__VA_ARGS__),                                 \
        function,                                                                \
        rows,                                                                    \
        types};                                                                  \
    HARNESS_TEST_SECTION_ENTRY_ static const ::harness::TestRegistration* const  \
        harness_registration_of_##name##_entry = &harness_registration_of_##name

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

// The tests of one HARNESS_TEST_ROWS: one function that runs the row of an
// index, and the label of each row.
struct TestRows {
    std::size_t count = 0;
    RowFunction run = nullptr;
    std::string (*label)(std::size_t index) = nullptr;
};

// The tests of one HARNESS_TEST_TYPES: a function for each type, and the
// list of the types as written, in its parentheses.
struct TestTypes {
    std::size_t count = 0;
    const TestFunction* functions = nullptr;
    const char* written = nullptr;
};

// A test that HARNESS_TEST registered: constant data, which needs no code to
// run before main; the run makes the descriptors from it when it starts.
struct TestRegistration {
    // As written in the macro, without the namespaces.
    const char* name = nullptr;
    // __PRETTY_FUNCTION__ of a function declared beside the test, which
    // names the namespaces around it.
    const char* declared_in = "";
    // The line of the test's macro; the columns of its name are found where
    // its file's text is embedded.
    SourcePosition where;
    TestAttributes attributes;
    // The test's, or null for the tests of rows or of types.
    TestFunction function = nullptr;
    const TestRows* rows = nullptr;
    const TestTypes* types = nullptr;

    // Every registered test, in ascending name order.
    [[nodiscard]] static std::vector<TestDescriptor> all();
};

}  // namespace harness

// HARNESS_TEST_ROWS(name, rows, attributes...)(const Row& row) { body }:
// one test per entry of `rows`, named `name::label`, each with the
// attributes. `rows` is a C array or a std::array with static storage
// duration, which one function runs a row of at a time. The parameter is
// written out, as `const Row&` with Row the rows' element type: any other
// type declares no function that the macro knows, and the compiler says that
// no declaration matches. The label of a row is what an ADL
// `harness_label(const Row&)` returns, else the row itself when it is text,
// else the row as a check shows it (a number, `'a'`, `(1, 2)`, through its
// harness_render or operator<<), else the row's 0-based index; control
// characters in it are written as escapes (`\n`), and an empty one is the
// index. Rows that share a label are told apart by their number among them,
// from 1 in row order: `name::label::1`, `name::label::2`; an index is not
// numbered.
#define HARNESS_TEST_ROWS(name, rows, ...)                                                                             \
    struct harness_rows_of_##name {                                                                                    \
        static void body(const ::harness::RowOf<decltype(rows)>& row);                                                 \
        HARNESS_DECLARED_IN_                                                                                           \
    };                                                                                                                 \
    HARNESS_REGISTRATION_(name, harness_rows_of_##name, nullptr,                                                       \
                          (&::harness::RowTestsOf<rows, &harness_rows_of_##name::body>::tests), nullptr, __VA_ARGS__); \
    void harness_rows_of_##name::body

// HARNESS_TEST_TYPES(name, (Type, ...), attributes...) { body }: one test per
// type of the list, named `name<Type>`, each with the attributes; the body is
// a template whose type parameter is `TestType`. Each name holds its type as
// the list writes it, with a space only between two words and after each
// comma (`std::map<int, long>`), so that it is the same whatever the
// compiler. The list may be a macro that several tests share, `#define
// INTEGERS (short, int)`, and the names then hold the types it stands for.
// A template argument such as `1 < 2`, whose `<` opens nothing, hides the
// commas after it: it is written in parentheses, `(1 < 2)`.
#define HARNESS_TEST_TYPES(name, types, ...)                                                                          \
    struct harness_types_of_##name {                                                                                  \
        template <class TestType>                                                                                     \
        static void body();                                                                                           \
        static constexpr const char* written = HARNESS_SPELLED_(types);                                               \
        HARNESS_DECLARED_IN_                                                                                          \
    };                                                                                                                \
    HARNESS_REGISTRATION_(                                                                                            \
        name, harness_types_of_##name, nullptr, nullptr,                                                              \
        (&::harness::TypedTestsOf<harness_types_of_##name, HARNESS_WITHOUT_PARENTHESES_ types>::tests), __VA_ARGS__); \
    template <class TestType>                                                                                         \
    void harness_types_of_##name::body()

#define HARNESS_WITHOUT_PARENTHESES_(...) __VA_ARGS__
// The text of its argument once its macros are expanded: a list given by a
// macro is spelled as the types it stands for.
#define HARNESS_SPELLED_(...) #__VA_ARGS__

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

// The tests of HARNESS_TEST_ROWS, as constants: one function that runs a row
// by its index, so that a table costs the compiler no more than its data,
// and the rows' labels, which are known only when the run starts.
template <const auto& Rows, auto Body>
class RowTestsOf {
    static_assert(RowTable<decltype(Rows)>,
                  "HARNESS_TEST_ROWS needs rows whose count is known at compile time: a C array or a std::array");
    static constexpr std::size_t count = row_count<decltype(Rows)>;
    static_assert(count > 0, "HARNESS_TEST_ROWS needs at least one row");

    static TestOutcome run(std::size_t index) {
        Body(Rows[index]);
        return TestOutcome::success();
    }
    static std::string label(std::size_t index) { return row_label(Rows[index]); }

public:
    static constexpr TestRows tests{count, &run, &label};
};

// Where the type that starts at `from` in a list of types as written, less
// its parentheses, ends: at the first comma outside brackets, or where more
// brackets close than opened, or at the end of the list. A `>` closes only a
// `<` (in `(3 > 2)` or `->` it is an operator), and a closing parenthesis the
// `<` still open within it (`(1 < 2)`).
[[nodiscard]] constexpr std::size_t end_of_written_type(std::string_view list, std::size_t from) noexcept {
    // The brackets open, innermost in the lowest bit, set for a `<`.
    std::uint64_t angles = 0;
    std::size_t depth = 0;
    for (std::size_t at = from; at < list.size(); ++at) {
        const char character = list[at];
        if (character == '<' || character == '(' || character == '[' || character == '{') {
            if (depth == 64) return at;
            angles = (angles << 1U) | (character == '<' ? 1U : 0U);
            ++depth;
        } else if (character == '>') {
            if (depth > 0 && (angles & 1U) != 0) {
                angles >>= 1U;
                --depth;
            }
        } else if (character == ')' || character == ']' || character == '}') {
            for (; depth > 0 && (angles & 1U) != 0; --depth) angles >>= 1U;
            if (depth == 0) return at;
            angles >>= 1U;
            --depth;
        } else if (character == ',' && depth == 0) {
            return at;
        }
    }
    return list.size();
}

// The types in a list as written, "(int, std::map<int, long>)"; none where
// the list is not in parentheses or its brackets do not match.
[[nodiscard]] constexpr std::size_t written_type_count(std::string_view written) noexcept {
    if (written.size() < 2 || written.front() != '(' || written.back() != ')') return 0;
    const std::string_view list = written.substr(1, written.size() - 2);
    std::size_t count = 1;
    for (std::size_t end = end_of_written_type(list, 0); end != list.size();
         end = end_of_written_type(list, end + 1), ++count) {
        if (list[end] != ',') return 0;
    }
    return count;
}

// The tests of HARNESS_TEST_TYPES, as constants: a function for each type.
template <class Test, class... Types>
class TypedTestsOf {
    static_assert(sizeof...(Types) > 0, "HARNESS_TEST_TYPES needs at least one type");
    static_assert(written_type_count(Test::written) == sizeof...(Types),
                  "HARNESS_TEST_TYPES cannot tell the types of its list apart by their commas: write the list in "
                  "parentheses, and a comparison in a template argument in parentheses too: (1 < 2)");

    static constexpr std::array<TestFunction, sizeof...(Types)> functions{
        &test_function<&Test::template body<Types>>...};

public:
    static constexpr TestTypes tests{sizeof...(Types), functions.data(), Test::written};
};

}  // namespace harness
