# Installs the build in MAIN_BUILD_DIR into a new prefix under WORK_DIR, builds
# the consumer project against it with the same compiler and flags, and runs
# the consumer's tests through CTest: each discovered under its exact name and
# passing, and, with BROKEN_LISTINGS, each broken listing reported as a failure.
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/steps.cmake")

# The names of consumer_tests.cpp, as the discovery with PREFIX and SUFFIX registers them.
function(expect_listed output prefix suffix)
    expect_text("${output}" ": ${prefix}uses_the_installed_service${suffix}\n")
    expect_text("${output}" ": ${prefix}quotes_its_failed_condition${suffix}\n")
    expect_text("${output}" ": ${prefix}never_runs${suffix}\n")
    expect_text("${output}" ": ${prefix}names with spaces [and] \"quotes\"${suffix}\n")
    expect_text("${output}" ": ${prefix}semi;colon, back\\slash, \${HOME} and #${suffix}\n")
    expect_text("${output}" ": ${prefix}]==] then an unclosed [ and a trailing ]===${suffix}\n")
    expect_text("${output}" ": ${prefix}-looks like an option${suffix}\n")
endfunction()

set(prefix "${WORK_DIR}/prefix")
set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
run(SUCCEEDS output "${CMAKE_COMMAND}" --install "${MAIN_BUILD_DIR}" --prefix "${prefix}")

set(configure "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}" -B "${build}" -G "${GENERATOR}"
    "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCONSUMER_BROKEN_LISTINGS=${BROKEN_LISTINGS}"
    # For the static analysis, which reads every source file's compile command.
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
if(TOOLCHAIN_FILE)
    # A toolchain that searches only its target's root still searches the staging prefix.
    list(APPEND configure "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}" "-DCMAKE_STAGING_PREFIX=${prefix}")
else()
    list(APPEND configure "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
endif()
# A test name of 300 letters.
string(REPEAT "x" 300 long_name)
run(SUCCEEDS output ${configure} "-DCONSUMER_RENAMED_TEST=${long_name}")
run(SUCCEEDS output "${CMAKE_COMMAND}" --build "${build}")

run(SUCCEEDS listed "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --show-only)
expect_listed("${listed}" "post_build/" "")
expect_listed("${listed}" "pre_test/" " (one thread)")
# CTest lists the executables it reads, the broken ones too, as it starts.
if(BROKEN_LISTINGS)
    # CMake wraps a warning's words and indents its lines.
    expect_text("${listed}" "Listing the tests of listing_prints_a_banner printed lines that name no")
    expect_text("${listed}" "\n  mylib 1.2 initialised\n")
endif()

expect_text("${listed}" ": registered/carrier_api\n")
expect_text("${listed}" ": registered/totals_stop_at_their_end\n")

expect_text("${listed}" ": money/money_parses::12.34 EUR\n")
# A test that runs alone in its process runs alone among CTest's tests too.
run(SUCCEEDS alone "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --show-only=json-v1
    --tests-regex "^money/money_parses_bare_amounts_in_the_default_currency$")
expect_text("${alone}" "\"RUN_SERIAL\"")
run(SUCCEEDS beside "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --show-only=json-v1
    --tests-regex "^money/money_parses_bare_amounts_in_euro$")
string(FIND "${beside}" "\"RUN_SERIAL\"" found)
if(NOT found EQUAL -1)
    message(FATAL_ERROR "money_parses_bare_amounts_in_euro may run beside other tests, yet it runs alone:\n${beside}")
endif()
expect_text("${listed}" ": money/money_rates_from_the_bank\n")
# One test per type, and one name in two namespaces as two tests.
expect_text("${listed}" ": shelves/shelves::stocking::keeps_its_order<std::string>\n")
expect_text("${listed}" ": shelves/shelves::stocking::starts_empty\n")
expect_text("${listed}" ": shelves/shelves::selling::starts_empty\n")

run(SUCCEEDS output "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --output-on-failure --parallel 4
    --tests-regex "^(post_build/|pre_test/|registered|money|shelves)")
expect_text("${output}" "100% tests passed, 0 tests failed out of 39")
expect_text("${output}" "money/money_rates_from_the_bank (Skipped)")
expect_text("${output}" "registered/carrier_api (Skipped)")
expect_text("${output}" "post_build/never_runs (Skipped)")
expect_text("${output}" "pre_test/never_runs (one thread) (Skipped)")

# One JUnit file for each post_build/ test, ignored ones too, named after the
# test with the characters that file systems refuse (and "%" and ";") as %XX.
# No name holds a semicolon any more, so the listing is read as lines rather
# than as a CMake list, which brackets in names would throw.
file(GLOB reports RELATIVE "${build}/junit" "${build}/junit/*")
string(REPLACE ";" "\n" reports "${reports}\n")
string(CONCAT expected_reports
    "post_build%2F-looks like an option.xml\n"
    "post_build%2F]==] then an unclosed [ and a trailing ]===.xml\n"
    "post_build%2Fnames with spaces [and] %22quotes%22.xml\n"
    "post_build%2Fnever_runs.xml\n"
    "post_build%2Fquotes_its_failed_condition.xml\n"
    "post_build%2Fsemi%3Bcolon, back%5Cslash, \${HOME} and #.xml\n"
    "post_build%2Fuses_the_installed_service.xml\n")
if(NOT reports STREQUAL expected_reports)
    message(FATAL_ERROR "Expected the JUnit files\n${expected_reports}in ${build}/junit, found\n${reports}")
endif()
find_program(XMLLINT xmllint)
while(NOT reports STREQUAL "")
    string(FIND "${reports}" "\n" end)
    string(SUBSTRING "${reports}" 0 ${end} report)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${reports}" ${end} -1 reports)
    file(READ "${build}/junit/${report}" document)
    expect_text("${document}" "<testsuites>")
    if(XMLLINT)
        run(SUCCEEDS output "${XMLLINT}" --noout "${build}/junit/${report}")
    endif()
endwhile()
file(READ "${build}/junit/post_build%2Fnever_runs.xml" document)
expect_text("${document}" "skipped=\"1\"")

# CTest's TIMEOUT reaches the harness, which stops the hanging test before
# CTest would kill it, and finishes its report and JUnit document.
run(FAILS output "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --output-on-failure --tests-regex "^time_limit/")
expect_text("${output}" "50% tests passed, 1 tests failed out of 2")
expect_text("${output}" "note: the test timed out: the run's time was nearly out\n")
expect_text("${output}" "test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 1 filtered out")
string(FIND "${output}" "(Timeout)" found)
if(NOT found EQUAL -1)
    message(FATAL_ERROR "CTest's TIMEOUT, not the harness, ended the hanging test:\n${output}")
endif()
file(GLOB reports RELATIVE "${build}/junit_time_limit" "${build}/junit_time_limit/*")
if(NOT reports STREQUAL "time_limit%2Fhangs.xml;time_limit%2Fkeeps_its_environment.xml")
    message(FATAL_ERROR "Expected the two whole JUnit files in ${build}/junit_time_limit, found ${reports}")
endif()
file(READ "${build}/junit_time_limit/time_limit%2Fhangs.xml" document)
expect_text("${document}" "failures=\"1\"")
expect_text("${document}" "<failure type=\"timeout\" message=\"note: the test timed out: the run&apos;s time was nearly out\">")
expect_text("${document}" "</testsuites>\n")

# The name too long for a file keeps its first 90 letters and a hash of the
# whole; renamed, the test's earlier file goes as its tests are discovered
# again, and the new name's comes as it runs.
run(SUCCEEDS output "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --tests-regex "^renamed/")
file(GLOB reports RELATIVE "${build}/junit_renamed" "${build}/junit_renamed/*")
if(NOT reports STREQUAL "renamed%2Fxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx~889ed87290910793.xml")
    message(FATAL_ERROR "Expected one shortened JUnit file in ${build}/junit_renamed, found ${reports}")
endif()
run(SUCCEEDS output ${configure} "-DCONSUMER_RENAMED_TEST=short")
run(SUCCEEDS output "${CMAKE_COMMAND}" --build "${build}" --target renamed_tests)
file(GLOB reports RELATIVE "${build}/junit_renamed" "${build}/junit_renamed/*")
if(NOT reports STREQUAL "")
    message(FATAL_ERROR "The JUnit file of the test's earlier name stays in ${build}/junit_renamed: ${reports}")
endif()
run(SUCCEEDS output "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --tests-regex "^renamed/")
file(GLOB reports RELATIVE "${build}/junit_renamed" "${build}/junit_renamed/*")
if(NOT reports STREQUAL "renamed%2Fshort.xml")
    message(FATAL_ERROR "Expected renamed%2Fshort.xml in ${build}/junit_renamed, found ${reports}")
endif()

if(BROKEN_LISTINGS)
    run(FAILS output "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --output-on-failure --tests-regex "^broken/")
    # The banner is left out with a warning, and the test after it is registered.
    expect_text("${output}" "25% tests passed, 3 tests failed out of 4")
    expect_text("${output}" "Listing the tests of listing_fails failed (3)")
    expect_text("${output}" "cannot list")
    expect_text("${output}" "Listing the tests of listing_hangs failed (Process terminated due to timeout)")
    expect_text("${output}" "Listing the tests of listing_names_no_test printed no line that names a test:\nmylib 1.2 initialised")
    expect_text("${output}" "broken/first ")
endif()
