# What the harness's own tests are built with: GoogleTest for the unit tests,
# Python 3 for the black-box tests, and the functions below. Where this machine
# lacks some of it, HARNESS_TESTS_MISSING says what, and nothing is defined.
include_guard(GLOBAL)

# GoogleTest: the system's library natively; built from Debian's sources when
# cross-compiling, since no Windows binaries of it are packaged.
set(HARNESS_TESTS_MISSING "")
if(CMAKE_CROSSCOMPILING)
    set(googletest_source_dir "/usr/src/googletest" CACHE PATH "GoogleTest sources to build for the target")
    if(NOT EXISTS "${googletest_source_dir}/CMakeLists.txt")
        list(APPEND HARNESS_TESTS_MISSING "GoogleTest's sources in ${googletest_source_dir} (Debian's googletest)")
    endif()
else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        list(APPEND HARNESS_TESTS_MISSING "GoogleTest (Debian's libgtest-dev)")
    endif()
endif()
find_package(Python3 QUIET COMPONENTS Interpreter)
if(NOT Python3_FOUND)
    list(APPEND HARNESS_TESTS_MISSING "Python 3")
endif()
if(HARNESS_TESTS_MISSING)
    return()
endif()
if(CMAKE_CROSSCOMPILING)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory("${googletest_source_dir}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
endif()
include(GoogleTest)

# A unit-test executable whose GoogleTest cases CTest runs one by one.
function(project_unit_tests target)
    add_executable(${target} ${ARGN})
    harness_warnings(${target})
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# add_blackbox_test(NAME name COMMAND target [args...] EXPECT_STATUS n
#                   [EXPECT_STDOUT file | EXPECT_STDOUT_PATTERN regex]
#                   [EXPECT_STDERR file | EXPECT_STDERR_PATTERN regex]
#                   [EXPECT_LOG file [STALE_LOG]] [STDOUT_TO pipe|closed-pipe|full-device|terminal|closed|nonblocking-slow-pipe]
#                   [ENVIRONMENT var=value...] [RUN_UNDER tool args...] [ANY_ORDER] [JSON_LINES]
#                   [JUNIT [JUNIT_COUNTS_VARY]]
#                   [SIGNAL SIGINT|SIGTERM [SIGNAL_WHEN text]]):
# In the arguments, {log} names a log file in a new folder, whose bytes must be
# EXPECT_LOG's (with STALE_LOG, it holds a longer file of an earlier run at
# the start), and {folder} that folder; {many:N:TEXT}, {long:N:C} and
# {byte:HH} make many arguments, a long one and a raw byte.
# runs the built executable (under the emulator when cross-compiling) and
# compares its exit status and exact output, with run times masked; with
# ANY_ORDER, as reports of several threads, whose order varies. JSON_LINES has
# every line of the output parsed as JSON, and the finish line's counts held to
# the results; JUNIT has the output parsed as XML and validated against the
# JUnit schemas that CI tools use, where present, its counts held to its test
# cases, and junitparser's counts of it held to the harness's summary of the
# same command run with a JSON report (with JUNIT_COUNTS_VARY, for runs whose
# counts vary, to the counts that the document declares). SIGNAL is sent to
# the running executable once its output holds SIGNAL_WHEN, or after a second.
#
# Where the schemas or junitparser are missing, those checks are skipped with a
# note; with PROJECT_JUNIT_VALIDATION=required in the environment, as CI sets
# it, the configuration fails instead.
set(junit_validation_required OFF)
if("$ENV{PROJECT_JUNIT_VALIDATION}" STREQUAL "required")
    set(junit_validation_required ON)
endif()
function(project_junit_check_missing what)
    if(junit_validation_required)
        message(FATAL_ERROR "PROJECT_JUNIT_VALIDATION=required, but ${what}")
    endif()
    message(NOTICE "note: ${what}; the JUnit documents of the black-box tests are not checked with it")
endfunction()

# The schemas stand beside the repository.
cmake_path(SET junit_schemas NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../../../../../shared/junit")
set(HARNESS_JUNIT_SCHEMA_DIR "${junit_schemas}" CACHE PATH "The JUnit schemas that the black-box tests validate against")
set(PROJECT_JUNIT_SCHEMAS "")
foreach(schema IN ITEMS jenkins-xunit-junit-10.xsd junit5-jenkins-junit-4.xsd)
    set(schema_path "${HARNESS_JUNIT_SCHEMA_DIR}/${schema}")
    if(EXISTS "${schema_path}")
        list(APPEND PROJECT_JUNIT_SCHEMAS "${schema_path}")
    else()
        project_junit_check_missing("the JUnit schema ${schema_path} is missing")
    endif()
endforeach()

# Debian's python3-junitparser is installed for the system's interpreter, which
# another one first on PATH (pyenv, a virtual environment) does not see.
set(PROJECT_JUNITPARSER_PYTHON "")
foreach(candidate IN ITEMS "${Python3_EXECUTABLE}" /usr/bin/python3)
    execute_process(COMMAND "${candidate}" -c "import junitparser" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
        set(PROJECT_JUNITPARSER_PYTHON "${candidate}")
        break()
    endif()
endforeach()
if(NOT PROJECT_JUNITPARSER_PYTHON)
    project_junit_check_missing("no Python interpreter here has junitparser (Debian's python3-junitparser)")
endif()
set(PROJECT_BLACKBOX_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/../blackbox/expect_output.py")
function(add_blackbox_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "ANY_ORDER;JSON_LINES;JUNIT;JUNIT_COUNTS_VARY;STALE_LOG" "NAME;EXPECT_STATUS;EXPECT_STDOUT;EXPECT_STDERR;EXPECT_STDOUT_PATTERN;EXPECT_STDERR_PATTERN;EXPECT_LOG;STDOUT_TO;SIGNAL;SIGNAL_WHEN" "COMMAND;ENVIRONMENT;RUN_UNDER")
    list(POP_FRONT arg_COMMAND target)
    set(expectations --status "${arg_EXPECT_STATUS}")
    if(NOT WIN32)
        list(APPEND expectations --path-separator /)
    endif()
    foreach(stream IN ITEMS STDOUT STDERR LOG)
        string(TOLOWER "${stream}" option)
        if(arg_EXPECT_${stream})
            cmake_path(ABSOLUTE_PATH arg_EXPECT_${stream} BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE file)
            list(APPEND expectations --${option} "${file}")
        endif()
    endforeach()
    if(arg_STDOUT_TO)
        list(APPEND expectations --stdout-to "${arg_STDOUT_TO}")
    endif()
    if(arg_ANY_ORDER)
        list(APPEND expectations --any-order)
    endif()
    if(arg_STALE_LOG)
        list(APPEND expectations --stale-log)
    endif()
    if(arg_SIGNAL)
        list(APPEND expectations --signal "${arg_SIGNAL}")
    endif()
    if(arg_SIGNAL_WHEN)
        list(APPEND expectations --signal-when "${arg_SIGNAL_WHEN}")
    endif()
    if(arg_JSON_LINES)
        list(APPEND expectations --json-lines)
    endif()
    if(arg_JUNIT)
        list(APPEND expectations --xml)
        foreach(schema IN LISTS PROJECT_JUNIT_SCHEMAS)
            list(APPEND expectations --xml-schema "${schema}")
        endforeach()
        if(PROJECT_JUNITPARSER_PYTHON)
            list(APPEND expectations --junitparser "${PROJECT_JUNITPARSER_PYTHON}")
            if(arg_JUNIT_COUNTS_VARY)
                list(APPEND expectations --junit-counts-vary)
            endif()
        endif()
    endif()
    foreach(stream IN ITEMS STDOUT STDERR)
        string(TOLOWER "${stream}" option)
        if(arg_EXPECT_${stream}_PATTERN)
            list(APPEND expectations --${option}-pattern "${arg_EXPECT_${stream}_PATTERN}")
        endif()
    endforeach()
    foreach(assignment IN LISTS arg_ENVIRONMENT)
        list(APPEND expectations --env "${assignment}")
    endforeach()
    add_test(NAME ${arg_NAME}
        COMMAND "${Python3_EXECUTABLE}" "${PROJECT_BLACKBOX_SCRIPT}" ${expectations}
                -- ${CMAKE_CROSSCOMPILING_EMULATOR} ${arg_RUN_UNDER} "$<TARGET_FILE:${target}>" ${arg_COMMAND})
endfunction()
