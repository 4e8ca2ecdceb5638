# Runs COMMAND (a list, with the emulator first when cross-compiling) and
# expects its standard output to be the file EXPECTED, with run times masked.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Failed (${status}): ${COMMAND}\n${output}${errors}")
endif()
file(READ "${EXPECTED}" expected)
set(time "finished in [0-9]+\\.[0-9][0-9]s")
string(REGEX REPLACE "${time}" "finished in <time>" output "${output}")
string(REGEX REPLACE "${time}" "finished in <time>" expected "${expected}")
if(NOT output STREQUAL expected)
    # Unwrapped, as it was written.
    message(NOTICE "${output}")
    list(JOIN COMMAND " " shown)
    message(FATAL_ERROR "The output of ${shown} (above) is not ${EXPECTED}")
endif()
