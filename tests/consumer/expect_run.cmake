# Runs COMMAND (a list, with the emulator first when cross-compiling) and
# expects its exit status to be STATUS (0 if not given) and its standard
# output to be the file EXPECTED, with run times masked and, with
# BACKSLASH_PATHS (a Windows build), the expected source paths' "/" as "\".
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED STATUS)
    set(STATUS 0)
endif()
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL STATUS)
    message(FATAL_ERROR "Ended with ${status}, not ${STATUS}: ${COMMAND}\n${output}${errors}")
endif()
file(READ "${EXPECTED}" expected)
if(BACKSLASH_PATHS)
    string(REGEX REPLACE "([A-Za-z0-9_]+)/([A-Za-z0-9_]+\\.cpp:)" "\\1\\\\\\2" expected "${expected}")
endif()
set(time "finished in [0-9]+\\.[0-9][0-9]s")
string(REGEX REPLACE "${time}" "finished in <time>" output "${output}")
string(REGEX REPLACE "${time}" "finished in <time>" expected "${expected}")
if(NOT output STREQUAL expected)
    # Unwrapped, as it was written.
    message(NOTICE "${output}")
    list(JOIN COMMAND " " shown)
    message(FATAL_ERROR "The output of ${shown} (above) is not ${EXPECTED}")
endif()
