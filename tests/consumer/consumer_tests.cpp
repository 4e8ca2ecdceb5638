/*
 * Registers its tests by hand: an array of descriptors, built by small helper functions, is passed
 * to the harness from `main`. Some descriptors run the same test body under different names, so
 * that what varies between them is the name alone. One test is expected to fail with a given
 * message, and one is ignored.
 */
#include <string>
#include <utility>

#include "harness/checks.hpp"
#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "service/text.hpp"

namespace {

void uses_the_installed_service() {
    CHECK_EQ(service::ascii_lowercase("Alice"), "alice");
    CHECK(service::trim_white_space("  bob ") == "bob");
}

// Passes only if the failure quotes the condition, which the check reads from
// this file's text as harness_embed_sources embedded it.
void quotes_its_failed_condition() {
    const int sum = 1 + 1;
    // The sum is 2, so this fails as intended; its text must stay in step with the message given
    // in the `tests` array.
    CHECK(sum == 3);
}

// It would fail if it were run, which shows whether the ignore flag is respected.
void never_runs() { CHECK(false); }

// Builds a plain unit test; the two helpers below take such a descriptor by value and return it
// changed, so calls can be nested around this one.
harness::TestDescriptor test(std::string name, harness::TestFunction function) {
    harness::TestDescriptor descriptor;
    descriptor.name = std::move(name);
    descriptor.source_file = harness::source_path();
    descriptor.test_type = harness::TestKind::unit;
    descriptor.function = function;
    return descriptor;
}

harness::TestDescriptor ignored(harness::TestDescriptor descriptor) {
    descriptor.ignore = true;
    return descriptor;
}

// Marks the test as one that has to fail, with `message` as the expected failure text.
harness::TestDescriptor should_fail_with(harness::TestDescriptor descriptor, std::string message) {
    descriptor.should_panic = {harness::PanicExpectation::yes_with_message, std::move(message)};
    return descriptor;
}

// Names are free text: these exercise how discovery quotes them for CTest and
// the command line.
const harness::TestDescriptor tests[] = {
    test("uses_the_installed_service", harness::test_function<uses_the_installed_service>),
    should_fail_with(test("quotes_its_failed_condition", harness::test_function<quotes_its_failed_condition>),
                     "assertion failed: sum == 3"),
    ignored(test("never_runs", harness::test_function<never_runs>)),
    test("names with spaces [and] \"quotes\"", harness::test_function<uses_the_installed_service>),
    test("semi;colon, back\\slash, ${HOME} and #", harness::test_function<uses_the_installed_service>),
    test("]==] then an unclosed [ and a trailing ]===", harness::test_function<uses_the_installed_service>),
    test("-looks like an option", harness::test_function<uses_the_installed_service>),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
