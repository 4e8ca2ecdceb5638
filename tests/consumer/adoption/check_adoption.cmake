# Builds project/ under WORK_DIR with the harness of REPOSITORY taken in the
# way WAY (find_package from an install of the harness alone, FetchContent or
# add_subdirectory), on a machine as if it had neither GoogleTest nor Python,
# and checks that the project's build and its CTest hold only its own targets
# and tests, that they pass, and that its report is run.txt.
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../steps.cmake")

set(harness_dir "${REPOSITORY}/crates/harness")
set(build "${WORK_DIR}/build")
set(toolchain -G "${GENERATOR}" "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
set(without_test_tools -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON)
file(REMOVE_RECURSE "${WORK_DIR}")

if(WAY STREQUAL "find_package")
    set(harness_build "${WORK_DIR}/harness-build")
    run(SUCCEEDS output "${CMAKE_COMMAND}" -S "${harness_dir}" -B "${harness_build}" ${toolchain} ${without_test_tools})
    expect_text("${output}" "The harness's own tests are not built: they need GoogleTest")
    run(SUCCEEDS output "${CMAKE_COMMAND}" --build "${harness_build}")
    run(SUCCEEDS output "${CMAKE_COMMAND}" --install "${harness_build}" --prefix "${WORK_DIR}/prefix")
    set(way "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix")
    # Imported targets are not the project's own.
    set(expected_targets "stock_tests")
elseif(WAY STREQUAL "FetchContent")
    set(way "-DFETCHCONTENT_SOURCE_DIR_HARNESS=${REPOSITORY}")
    set(expected_targets "harness;harness_main;stock_tests")
elseif(WAY STREQUAL "add_subdirectory")
    set(way "-DADOPTION_HARNESS_DIR=${harness_dir}")
    set(expected_targets "harness;harness_main;stock_tests")
else()
    message(FATAL_ERROR "WAY is ${WAY}: find_package, FetchContent or add_subdirectory")
endif()

# The build's targets, as CMake's file API tells them.
file(WRITE "${build}/.cmake/api/v1/query/codemodel-v2" "")
run(SUCCEEDS output "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/project" -B "${build}" ${toolchain}
    ${without_test_tools} "-DADOPTION_WAY=${WAY}" "${way}"
    # For the static analysis, which reads every source file's compile command.
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
run(SUCCEEDS output "${CMAKE_COMMAND}" --build "${build}")

file(GLOB codemodel "${build}/.cmake/api/v1/reply/codemodel-v2-*.json")
file(READ "${codemodel}" model)
string(JSON count LENGTH "${model}" configurations 0 targets)
set(targets "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON name GET "${model}" configurations 0 targets ${index} name)
    list(APPEND targets "${name}")
endforeach()
list(SORT targets)
if(NOT targets STREQUAL expected_targets)
    message(FATAL_ERROR "The build's targets are ${targets}, not ${expected_targets}")
endif()

run(SUCCEEDS listed "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --show-only)
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" tests "${listed}")
list(TRANSFORM tests REPLACE "^Test +#[0-9]+: " "")
set(expected_tests
    stock/a_failure_names_the_generated_file stock/a_failure_names_the_shared_file stock/a_failure_names_this_file
    stock/an_unknown_item_counts_zero stock/every_listed_item_can_be_received stock/receiving_adds_to_the_count
    stock/shipping_more_than_is_there_throws)
if(NOT tests STREQUAL expected_tests)
    message(FATAL_ERROR "CTest lists ${tests}, not ${expected_tests}:\n${listed}")
endif()

run(SUCCEEDS output "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --output-on-failure --parallel 4)
expect_text("${output}" "100% tests passed, 0 tests failed out of 7")
expect_text("${output}" "stock/a_failure_names_the_generated_file (Skipped)")

# The ignored tests fail, each naming its file from its root; the listing
# finds where each test's name stands in the embedded texts. (execute_process
# itself, since run's arguments would split COMMAND's list.)
execute_process(COMMAND "${CMAKE_COMMAND}" "-DCOMMAND=${build}/stock_tests;--include-ignored;--test-threads;1"
                -DSTATUS=101 "-DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/run.txt" -P "${CMAKE_CURRENT_LIST_DIR}/../expect_run.cmake"
    COMMAND_ERROR_IS_FATAL ANY)
set(listing "${CMAKE_COMMAND};-E;env;HARNESS_BOOTSTRAP=1;${build}/stock_tests;--list;--format;json;-Zunstable-options")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DCOMMAND=${listing}" "-DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/listing.jsonl"
                -P "${CMAKE_CURRENT_LIST_DIR}/../expect_run.cmake"
    COMMAND_ERROR_IS_FATAL ANY)
