# With MODE clear, empties FOLDER of the JUnit files of an earlier run. With
# MODE check, holds the names of the files in FOLDER to the lines of the file
# EXPECTED, and each file to a JUnit document of one test that ran.
cmake_minimum_required(VERSION 3.25)

file(GLOB reports RELATIVE "${FOLDER}" "${FOLDER}/*")
if(MODE STREQUAL "clear")
    foreach(report IN LISTS reports)
        file(REMOVE "${FOLDER}/${report}")
    endforeach()
    return()
endif()

list(SORT reports)
string(JOIN "\n" found ${reports})
file(READ "${EXPECTED}" expected)
string(STRIP "${expected}" expected)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "Expected the JUnit files\n${expected}\nin ${FOLDER}, found\n${found}")
endif()
foreach(report IN LISTS reports)
    file(READ "${FOLDER}/${report}" document)
    if(NOT document MATCHES "<testsuite [^>]* tests=\"1\" ")
        message(FATAL_ERROR "${report} is not the JUnit document of one test:\n${document}")
    endif()
endforeach()
