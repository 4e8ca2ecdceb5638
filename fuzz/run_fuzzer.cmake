# Runs one fuzz target for a bounded time on a fresh copy of its committed
# corpus, so that what it adds and finds stays in the build tree. Any finding
# (a failed property, a crash, a sanitizer report, a leak, a timeout) fails.
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/corpus" "${work}/findings")
file(COPY "${corpus}/" DESTINATION "${work}/corpus")
execute_process(
    COMMAND "${fuzzer}" "-max_total_time=${seconds}" -timeout=10 -print_final_stats=1
            "-artifact_prefix=${work}/findings/" "${work}/corpus"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${fuzzer} ended with ${status}; the input is in ${work}/findings")
endif()
