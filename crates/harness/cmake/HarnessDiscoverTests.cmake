# harness_discover_tests(TARGET [EXTRA_ARGS arg...] [TEST_PREFIX prefix] [TEST_SUFFIX suffix]
#                        [PROPERTIES name value...] [WORKING_DIRECTORY dir]
#                        [DISCOVERY_TIMEOUT seconds] [DISCOVERY_MODE POST_BUILD|PRE_TEST]
#                        [TEST_LIST variable] [JUNIT_OUTPUT_DIR dir])
#
# Registers each test of the harness executable TARGET as a CTest test of its
# own, named PREFIX NAME SUFFIX, that runs `TARGET EXTRA_ARGS... --exact -- NAME`
# in WORKING_DIRECTORY (default: the current binary directory) with the given
# test PROPERTIES. The tests are read from `TARGET --list --format terse`, run
# through the target's emulator when it has one, within DISCOVERY_TIMEOUT
# seconds (default 30): after each link with POST_BUILD (the default, or
# HARNESS_DISCOVERY_MODE), or when ctest starts and the executable is newer
# than the last listing with PRE_TEST. In CTest's scope, the variable TEST_LIST
# (default TARGET_TESTS) holds the registered names as a CMake list, where a
# name with an unmatched bracket runs into the next. With JUNIT_OUTPUT_DIR (made
# absolute from the current binary directory, and created when ctest starts),
# each test writes its JUnit document to dir/NAME.xml, NAME being the test's
# whole name with "%", ";", control characters and the characters that Linux or
# Windows forbid in a file name (/ \ : * ? " < > |) written as %XX, so that
# names never share a file. A TIMEOUT among the PROPERTIES of a second or more
# also gives each test TEST_TIMEOUT, its whole seconds, so that the harness
# stops a hanging test and finishes its reports before CTest kills it. Both are
# set through the ENVIRONMENT_MODIFICATION property, after the changes of one
# that PROPERTIES gives. Values may hold generator expressions.
#
# A listing that fails, times out or prints anything but test names registers
# the failing test PREFIX TARGET_NOT_LISTED SUFFIX, whose output says why; with
# POST_BUILD it fails the build as well. A registered test whose name selects
# no test fails, and an ignored test is reported as skipped.
function(harness_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg ""
        "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;DISCOVERY_TIMEOUT;DISCOVERY_MODE;TEST_LIST;JUNIT_OUTPUT_DIR"
        "EXTRA_ARGS;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "harness_discover_tests: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET ${target})
        message(FATAL_ERROR "harness_discover_tests: ${target} is not a target")
    endif()
    get_property(type TARGET ${target} PROPERTY TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
        message(FATAL_ERROR "harness_discover_tests: ${target} is not an executable")
    endif()

    if(NOT arg_DISCOVERY_MODE)
        if(HARNESS_DISCOVERY_MODE)
            set(arg_DISCOVERY_MODE "${HARNESS_DISCOVERY_MODE}")
        else()
            set(arg_DISCOVERY_MODE POST_BUILD)
        endif()
    endif()
    if(NOT arg_DISCOVERY_MODE MATCHES "^(POST_BUILD|PRE_TEST)$")
        message(FATAL_ERROR "harness_discover_tests: DISCOVERY_MODE is POST_BUILD or PRE_TEST, not ${arg_DISCOVERY_MODE}")
    endif()
    if(NOT DEFINED arg_DISCOVERY_TIMEOUT)
        set(arg_DISCOVERY_TIMEOUT 30)
    endif()
    if(NOT arg_DISCOVERY_TIMEOUT MATCHES "^[0-9]*\\.?[0-9]+$")
        message(FATAL_ERROR "harness_discover_tests: DISCOVERY_TIMEOUT is a number of seconds, not ${arg_DISCOVERY_TIMEOUT}")
    endif()
    list(LENGTH arg_PROPERTIES property_count)
    math(EXPR unpaired "${property_count} % 2")
    if(unpaired)
        message(FATAL_ERROR "harness_discover_tests: PROPERTIES takes pairs of a name and a value")
    endif()
    if(NOT arg_WORKING_DIRECTORY)
        set(arg_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    if(arg_JUNIT_OUTPUT_DIR)
        cmake_path(ABSOLUTE_PATH arg_JUNIT_OUTPUT_DIR BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
    endif()
    if(NOT arg_TEST_LIST)
        set(arg_TEST_LIST "${target}_TESTS")
    endif()
    get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)

    # One target may be discovered more than once, with other arguments.
    get_property(count TARGET ${target} PROPERTY HARNESS_DISCOVERY_COUNT)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(TARGET ${target} PROPERTY HARNESS_DISCOVERY_COUNT ${count})

    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_harness_tests_${count}")
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi_config)
        set(config_suffix "-$<CONFIG>")
    else()
        set(config_suffix "")
    endif()
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/harness_list_tests.cmake")

    # Everything the listing needs, written once the generator knows the
    # executable's path; each value is bracketed so that no character in it
    # is interpreted when CTest reads it.
    set(parameters "")
    foreach(pair IN ITEMS
            "executable;$<TARGET_FILE:${target}>" "target;${target}" "prefix;${arg_TEST_PREFIX}"
            "suffix;${arg_TEST_SUFFIX}" "working_directory;${arg_WORKING_DIRECTORY}"
            "timeout;${arg_DISCOVERY_TIMEOUT}" "test_list;${arg_TEST_LIST}" "cmake;${CMAKE_COMMAND}"
            "junit_output_dir;${arg_JUNIT_OUTPUT_DIR}"
            "tests_file;${base}_tests${config_suffix}.cmake" "failure_file;${base}_failure${config_suffix}.cmake")
        list(POP_FRONT pair name)
        _harness_bracketed(value "${pair}")
        string(APPEND parameters "set(harness_${name} ${value})\n")
    endforeach()
    foreach(name IN ITEMS emulator EXTRA_ARGS PROPERTIES)
        set(values "")
        if(name STREQUAL "emulator")
            set(elements "${emulator}")
        else()
            set(elements "${arg_${name}}")
        endif()
        # Semicolons stay escaped so that a list-valued property stays one value.
        foreach(element IN LISTS elements)
            string(REPLACE ";" "\\;" element "${element}")
            _harness_bracketed(value "${element}")
            string(APPEND values " ${value}")
        endforeach()
        string(TOLOWER "${name}" variable)
        string(APPEND parameters "set(harness_${variable}${values})\n")
    endforeach()
    file(GENERATE OUTPUT "${base}_parameters${config_suffix}.cmake" CONTENT "${parameters}")

    _harness_bracketed(quoted_script "${script}")
    if(multi_config)
        _harness_bracketed(quoted_failure_name "${arg_TEST_PREFIX}${target}_NOT_LISTED${arg_TEST_SUFFIX}")
        _harness_bracketed(quoted_cmake "${CMAKE_COMMAND}")
        set(loader "set(harness_parameters \"${base}_parameters-\${CTEST_CONFIGURATION_TYPE}.cmake\")
if(EXISTS \"\${harness_parameters}\")
    include(${quoted_script})
    harness_list_tests(\"\${harness_parameters}\" TEST harness_tests_file)
    include(\"\${harness_tests_file}\")
else()
    add_test(${quoted_failure_name} ${quoted_cmake} -E echo \"No tests of ${target} for configuration '\${CTEST_CONFIGURATION_TYPE}': give ctest -C CONFIGURATION.\")
    set_tests_properties(${quoted_failure_name} PROPERTIES WILL_FAIL TRUE)
endif()
")
    else()
        _harness_bracketed(quoted_parameters "${base}_parameters.cmake")
        set(loader "include(${quoted_script})
harness_list_tests(${quoted_parameters} TEST harness_tests_file)
include(\"\${harness_tests_file}\")
")
    endif()
    file(WRITE "${base}_include.cmake" "${loader}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")

    if(arg_DISCOVERY_MODE STREQUAL "POST_BUILD")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND "${CMAKE_COMMAND}" "-DHARNESS_DISCOVERY_PARAMETERS=${base}_parameters${config_suffix}.cmake"
                    -P "${script}"
            COMMENT "Listing the tests of ${target}"
            VERBATIM)
    endif()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/harness_list_tests.cmake")
