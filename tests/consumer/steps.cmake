# The steps of the scripts that build a consumer project and check what it does.

# run(SUCCEEDS|FAILS out command...): runs the command, which must end so, into out.
function(run expectation out)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expectation STREQUAL "SUCCEEDS" AND NOT result EQUAL 0)
        message(FATAL_ERROR "Failed (${result}): ${ARGN}\n${output}")
    elseif(expectation STREQUAL "FAILS" AND result EQUAL 0)
        message(FATAL_ERROR "Succeeded, but should have failed: ${ARGN}\n${output}")
    endif()
    set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect_text output text)
    string(FIND "${output}" "${text}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "Expected \"${text}\" in:\n${output}")
    endif()
endfunction()
