# harness_embed_sources(TARGET file...): builds the files' text into TARGET so
# that its failed condition checks quote their conditions as written. Paths are
# recorded relative to the top source directory, as the compiler names them.
function(harness_embed_sources target)
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_source.cmake")
    # A check finds its file's text by the name the compiler gives the file.
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")
    endif()
    foreach(source IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE absolute)
        cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative)
        string(MAKE_C_IDENTIFIER "${relative}" identifier)
        set(generated "${CMAKE_CURRENT_BINARY_DIR}/harness_embedded/${identifier}.cpp")
        add_custom_command(
            OUTPUT "${generated}"
            COMMAND "${CMAKE_COMMAND}" "-DINPUT=${absolute}" "-DOUTPUT=${generated}" "-DRECORDED_PATH=${relative}"
                    -P "${script}"
            DEPENDS "${absolute}" "${script}"
            COMMENT "Embedding ${relative}"
            VERBATIM)
        target_sources(${target} PRIVATE "${generated}")
    endforeach()
endfunction()
