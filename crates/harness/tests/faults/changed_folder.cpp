#include <filesystem>

#include "harness/checks.hpp"
#include "harness/run.hpp"
#include "harness/test_descriptor.hpp"
#include "support/unit_test_row.hpp"

// A test that moves the process to another folder, as code under test may,
// beside one that stays.
namespace {

void changes_folder() {
    const std::filesystem::path started_in = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    CHECK(std::filesystem::current_path() != started_in);
}

void stays() {}

const harness::TestDescriptor tests[] = {
    unit_test<changes_folder>("changes_folder"),
    unit_test<stays>("stays"),
};

}  // namespace

int main() { return harness::run_registered_tests(tests); }
