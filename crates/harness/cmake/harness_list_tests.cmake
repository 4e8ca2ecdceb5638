# Lists the tests of a harness executable and writes the CTest file that
# registers them. Included by the file that harness_discover_tests adds to the
# directory's tests, and run as a script after linking (with
# -DHARNESS_DISCOVERY_PARAMETERS=file) in POST_BUILD mode.

# The functions keep these policies wherever they are called from: CTest and
# script mode would otherwise apply the oldest behaviour.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# TEXT as a bracket argument, whose content CMake never interprets. The level
# is chosen so that neither the text nor its end runs into the closing bracket.
function(_harness_bracketed out text)
    set(level "==")
    while(text MATCHES "]${level}(]|$)")
        string(APPEND level "=")
    endwhile()
    set(${out} "[${level}[${text}]${level}]" PARENT_SCOPE)
endfunction()

# Sets OUT to the names of the tests that must run while no other test runs,
# each on a line of its own between line ends, read from the JSON listing
# (which names them; the plain one does not). CTest runs them serially.
function(_harness_tests_that_run_alone out)
    set(alone "\n")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env HARNESS_BOOTSTRAP=1
                ${harness_emulator} "${harness_executable}" -Zunstable-options --list --format json
        WORKING_DIRECTORY "${harness_working_directory}"
        TIMEOUT ${harness_timeout}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE listing
        ERROR_QUIET)
    if(result STREQUAL "0")
        string(REGEX MATCHALL "[^\n]*\"runs_alone\": true[^\n]*" lines "${listing}")
        foreach(line IN LISTS lines)
            string(JSON name ERROR_VARIABLE error GET "${line}" name)
            if(error STREQUAL "NOTFOUND")
                string(APPEND alone "${name}\n")
            endif()
        endforeach()
    endif()
    set(${out} "${alone}" PARENT_SCOPE)
endfunction()

# Sets OUT to the changes of the environment that every test gets: those of
# PROPERTIES, and, when PROPERTIES gives a TIMEOUT of a second or more, that
# time in whole seconds as the run's limit (TEST_TIMEOUT), so that the harness
# stops the run and finishes its reports before CTest would kill it.
function(_harness_environment_changes out)
    set(changes "")
    set(name "")
    foreach(element IN LISTS harness_properties)
        if(name STREQUAL "")
            set(name "${element}")
            continue()
        endif()
        if(name STREQUAL "ENVIRONMENT_MODIFICATION")
            list(APPEND changes "${element}")
        elseif(name STREQUAL "TIMEOUT" AND element MATCHES "^0*([1-9][0-9]*)(\\.[0-9]*)?$")
            set(limit "TEST_TIMEOUT=set:${CMAKE_MATCH_1}")
        endif()
        set(name "")
    endforeach()
    if(DEFINED limit)
        list(APPEND changes "${limit}")
    endif()
    set(${out} "${changes}" PARENT_SCOPE)
endfunction()

# NAME as a file name that Linux and Windows both accept: "%", ";" (which
# would split a CMake list), control characters and / \ : * ? " < > | become
# %XX, so that two names never give one file.
function(_harness_file_name out name)
    string(REPLACE "%" "%25" safe "${name}")
    set(codes 34 42 47 58 59 60 62 63 92 124 127)
    foreach(code RANGE 1 31)
        list(APPEND codes ${code})
    endforeach()
    foreach(code IN LISTS codes)
        string(ASCII ${code} character)
        math(EXPR hex "${code}" OUTPUT_FORMAT HEXADECIMAL)
        string(SUBSTRING "${hex}" 2 -1 hex)
        string(TOUPPER "${hex}" hex)
        if(code LESS 16)
            set(hex "0${hex}")
        endif()
        string(REPLACE "${character}" "%${hex}" safe "${safe}")
    endforeach()
    # A name longer than file systems allow keeps its start, cut where no
    # escape or character is split, and a hash of the whole that keeps it unique.
    string(LENGTH "${safe}" length)
    if(length GREATER 120)
        string(SHA256 digest "${name}")
        string(SUBSTRING "${digest}" 0 16 digest)
        string(SUBSTRING "${safe}" 0 100 safe)
        string(REGEX REPLACE "%[0-9A-F]?$" "" safe "${safe}")
        string(REGEX REPLACE "[^ -~]+$" "" safe "${safe}")
        set(safe "${safe}~${digest}")
    endif()
    set(${out} "${safe}" PARENT_SCOPE)
endfunction()

# The JUnit files that an earlier discovery of these tests named, and that
# this one does not (the files of tests that no longer exist), are removed;
# `reports` holds this discovery's names, each on a line of its own.
function(_harness_remove_stale_reports reports)
    set(record "${harness_tests_file}.reports")
    if(EXISTS "${record}")
        file(READ "${record}" earlier)
        while(NOT earlier STREQUAL "")
            string(FIND "${earlier}" "\n" end)
            string(SUBSTRING "${earlier}" 0 ${end} report)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${earlier}" ${end} -1 earlier)
            string(FIND "\n${reports}" "\n${report}\n" found)
            if(found EQUAL -1)
                file(REMOVE "${harness_junit_output_dir}/${report}")
            endif()
        endwhile()
    endif()
    file(WRITE "${record}" "${reports}")
endfunction()

# Sets OUT to the CTest file that registers the tests listed with PARAMETERS.
# At STAGE TEST, a listing newer than the executable, the parameters and this
# script is kept; a failed one never is, so that the next run lists again.
function(harness_list_tests parameters stage out)
    include("${parameters}")
    set(${out} "${harness_tests_file}" PARENT_SCOPE)
    # Made before each run, also of a listing kept from before.
    if(stage STREQUAL "TEST" AND NOT harness_junit_output_dir STREQUAL "")
        file(MAKE_DIRECTORY "${harness_junit_output_dir}")
    endif()
    if(stage STREQUAL "TEST" AND EXISTS "${harness_tests_file}")
        set(fresh TRUE)
        foreach(input IN ITEMS "${harness_executable}" "${parameters}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
            if("${input}" IS_NEWER_THAN "${harness_tests_file}")
                set(fresh FALSE)
            endif()
        endforeach()
        if(fresh)
            return()
        endif()
    endif()
    file(REMOVE "${harness_tests_file}")

    set(failure "")
    set(listing "")
    if(NOT EXISTS "${harness_executable}")
        set(failure "${harness_executable} does not exist: build ${harness_target} first.")
    else()
        execute_process(
            COMMAND ${harness_emulator} "${harness_executable}" --list --format terse
            WORKING_DIRECTORY "${harness_working_directory}"
            TIMEOUT ${harness_timeout}
            RESULT_VARIABLE result
            OUTPUT_VARIABLE listing
            ERROR_VARIABLE errors)
        if(NOT result STREQUAL "0")
            string(JOIN " " shown ${harness_emulator} "${harness_executable}" --list --format terse)
            string(CONCAT failure "Listing the tests of ${harness_target} failed (${result}):\n  ${shown}\n"
                "Standard output:\n${listing}\nStandard error:\n${errors}")
        endif()
    endif()

    set(alone "")
    if(failure STREQUAL "")
        _harness_tests_that_run_alone(alone)
    endif()

    set(command "")
    foreach(argument IN LISTS harness_emulator harness_executable harness_extra_args)
        _harness_bracketed(quoted "${argument}")
        string(APPEND command " ${quoted}")
    endforeach()
    # A name that selected no test would pass without running one; an ignored
    # test is shown as skipped rather than passed.
    _harness_bracketed(quoted_directory "${harness_working_directory}")
    string(CONCAT properties "WORKING_DIRECTORY ${quoted_directory}"
        " FAIL_REGULAR_EXPRESSION \"(^|\\n)running 0 tests\\r?\\n\""
        " SKIP_REGULAR_EXPRESSION \"test result: ok\\\\. 0 passed. 0 failed. 1 ignored.\"")
    foreach(argument IN LISTS harness_properties)
        _harness_bracketed(quoted "${argument}")
        string(APPEND properties " ${quoted}")
    endforeach()
    _harness_environment_changes(environment_changes)

    # The listing is read line by line without ever becoming a CMake list,
    # which would split names at semicolons and brackets.
    set(content "")
    set(names "")
    set(skipped "")
    set(reports "")
    while(failure STREQUAL "" AND NOT listing STREQUAL "")
        string(FIND "${listing}" "\n" end)
        if(end EQUAL -1)
            set(line "${listing}")
            set(listing "")
        else()
            string(SUBSTRING "${listing}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${listing}" ${end} -1 listing)
        endif()
        string(REGEX REPLACE "\r$" "" line "${line}")
        if(line STREQUAL "")
            continue()
        endif()
        # What the executable prints besides its tests, say a library's banner
        # at start-up, is left out.
        if(NOT line MATCHES "^(.+): test$")
            string(APPEND skipped "\n${line}")
            continue()
        endif()
        set(name "${CMAKE_MATCH_1}")
        _harness_bracketed(quoted_name "${name}")
        _harness_bracketed(quoted_test "${harness_prefix}${name}${harness_suffix}")
        set(test_properties "${properties}")
        string(FIND "${alone}" "\n${name}\n" found)
        if(NOT found EQUAL -1)
            string(APPEND test_properties " RUN_SERIAL TRUE")
        endif()
        string(APPEND content "add_test(${quoted_test}${command} --exact -- ${quoted_name})\n"
                              "set_tests_properties(${quoted_test} PROPERTIES ${test_properties})\n")
        set(changes "${environment_changes}")
        if(NOT harness_junit_output_dir STREQUAL "")
            _harness_file_name(file_name "${harness_prefix}${name}${harness_suffix}")
            string(REPLACE ";" "\\;" report "XML_OUTPUT_FILE=set:${harness_junit_output_dir}/${file_name}.xml")
            string(APPEND reports "${file_name}.xml\n")
            list(APPEND changes "${report}")
        endif()
        if(NOT changes STREQUAL "")
            _harness_bracketed(quoted_changes "${changes}")
            string(APPEND content "set_tests_properties(${quoted_test} PROPERTIES ENVIRONMENT_MODIFICATION ${quoted_changes})\n")
        endif()
        string(REPLACE ";" "\\;" listed "${harness_prefix}${name}${harness_suffix}")
        list(APPEND names "${listed}")
    endwhile()

    if(failure STREQUAL "" AND NOT skipped STREQUAL "")
        if(content STREQUAL "")
            set(failure "Listing the tests of ${harness_target} printed no line that names a test:${skipped}")
        else()
            message(WARNING "Listing the tests of ${harness_target} printed lines that name no test, "
                "which are left out:${skipped}")
        endif()
    endif()

    if(NOT failure STREQUAL "")
        _harness_bracketed(quoted_test "${harness_prefix}${harness_target}_NOT_LISTED${harness_suffix}")
        _harness_bracketed(quoted_cmake "${harness_cmake}")
        _harness_bracketed(quoted_failure "${failure}")
        string(CONCAT content "add_test(${quoted_test} ${quoted_cmake} -E echo ${quoted_failure})\n"
            "set_tests_properties(${quoted_test} PROPERTIES WILL_FAIL TRUE)\n")
        set(names "")
        set(file "${harness_failure_file}")
    else()
        file(REMOVE "${harness_failure_file}")
        set(file "${harness_tests_file}")
        if(NOT harness_junit_output_dir STREQUAL "")
            _harness_remove_stale_reports("${reports}")
        endif()
    endif()
    _harness_bracketed(quoted_names "${names}")
    string(APPEND content "set(${harness_test_list} ${quoted_names})\n")
    # Whole or not at all, for a ctest that reads it meanwhile.
    string(RANDOM LENGTH 8 unique)
    file(WRITE "${file}.${unique}" "${content}")
    file(RENAME "${file}.${unique}" "${file}")
    set(${out} "${file}" PARENT_SCOPE)
    if(NOT failure STREQUAL "" AND stage STREQUAL "BUILD")
        message(FATAL_ERROR "${failure}")
    endif()
endfunction()

cmake_policy(POP)

if(DEFINED HARNESS_DISCOVERY_PARAMETERS)
    harness_list_tests("${HARNESS_DISCOVERY_PARAMETERS}" BUILD tests_file)
endif()
