# GoogleTest: the system's library natively; built from Debian's sources when
# cross-compiling, since no Windows binaries of it are packaged.
if(CMAKE_CROSSCOMPILING)
    set(googletest_source_dir "/usr/src/googletest" CACHE PATH "GoogleTest sources to build for the target")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory("${googletest_source_dir}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# A unit-test executable whose GoogleTest cases CTest runs one by one.
function(project_unit_tests target)
    add_executable(${target} ${ARGN})
    project_warnings(${target})
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# add_blackbox_test(NAME name COMMAND target [args...] EXPECT_STATUS n
#                   [EXPECT_STDOUT file | EXPECT_STDOUT_PATTERN regex]
#                   [EXPECT_STDERR file | EXPECT_STDERR_PATTERN regex]
#                   [EXPECT_LOG file] [STDOUT_TO pipe|closed-pipe|full-device|terminal|closed|nonblocking-slow-pipe]
#                   [ENVIRONMENT var=value...] [RUN_UNDER tool args...] [ANY_ORDER] [JSON_LINES] [JUNIT]
#                   [SIGNAL SIGINT|SIGTERM [SIGNAL_WHEN text]]):
# In the arguments, {log} names a log file in a new folder, whose bytes must be
# EXPECT_LOG's, and {folder} that folder; {many:N:TEXT}, {long:N:C} and
# {byte:HH} make many arguments, a long one and a raw byte.
# runs the built executable (under the emulator when cross-compiling) and
# compares its exit status and exact output, with run times masked; with
# ANY_ORDER, as reports of several threads, whose order varies. JSON_LINES has
# every line of the output parsed as JSON, and the finish line's counts held to
# the results; JUNIT has the output parsed as XML and validated against the
# JUnit schemas that CI tools use, where present, and its failure count held to
# its test cases. SIGNAL is sent to the running executable once its output
# holds SIGNAL_WHEN, or after a second.
set(junit_schema_dir "${CMAKE_CURRENT_LIST_DIR}/../../shared/junit")
set(PROJECT_JUNIT_SCHEMAS "")
foreach(schema IN ITEMS jenkins-xunit-junit-10.xsd junit5-jenkins-junit-4.xsd)
    if(EXISTS "${junit_schema_dir}/${schema}")
        list(APPEND PROJECT_JUNIT_SCHEMAS "${junit_schema_dir}/${schema}")
    endif()
endforeach()
set(PROJECT_BLACKBOX_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/../tests/blackbox/expect_output.py")
function(add_blackbox_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "ANY_ORDER;JSON_LINES;JUNIT" "NAME;EXPECT_STATUS;EXPECT_STDOUT;EXPECT_STDERR;EXPECT_STDOUT_PATTERN;EXPECT_STDERR_PATTERN;EXPECT_LOG;STDOUT_TO;SIGNAL;SIGNAL_WHEN" "COMMAND;ENVIRONMENT;RUN_UNDER")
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
