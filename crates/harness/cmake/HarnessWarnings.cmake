include_guard(GLOBAL)
option(HARNESS_WARNINGS_AS_ERRORS "Treat the warnings of harness_warnings() as errors" ON)

# The warning set that the harness's developers build their own targets with;
# third-party code does not get it.
function(harness_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
        -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wnull-dereference -Wdouble-promotion
        -Wformat=2 -Wimplicit-fallthrough -Wmisleading-indentation
        # Designated initializers leave defaulted members out on purpose.
        -Wno-missing-field-initializers)
    # Clang knows neither, and would warn of each as unknown.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wduplicated-cond -Wlogical-op)
    endif()
    # GCC 12 at -O3 reports overlaps inside std::string's own copies that cannot happen (its bug 105329).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(HARNESS_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
