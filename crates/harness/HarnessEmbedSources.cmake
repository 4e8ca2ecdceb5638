# harness_embed_sources(TARGET [ROOT folder] file...): builds the files' text
# into TARGET so that its failed condition checks quote their conditions as
# written, and has reports name every file of TARGET by its path from ROOT:
# the folder given, else HARNESS_SOURCE_ROOT where it is set, else the
# top-level source folder. A file outside ROOT is named with "..". Relative
# names are taken from the current source folder, as target_sources takes
# them; a generated file is named by its full path.
function(harness_embed_sources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "ROOT" "")
    if(NOT arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "harness_embed_sources(${target}) names no file to embed")
    endif()
    # A check finds its file's text by the name the compiler gives the file.
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "harness_embed_sources needs GCC or Clang, whose -fmacro-prefix-map names the files "
                            "as their texts are recorded; ${CMAKE_CXX_COMPILER_ID} is not supported")
    endif()
    if(DEFINED arg_ROOT)
        set(root "${arg_ROOT}")
    elseif(HARNESS_SOURCE_ROOT)
        set(root "${HARNESS_SOURCE_ROOT}")
    else()
        set(root "${CMAKE_SOURCE_DIR}")
    endif()
    cmake_path(ABSOLUTE_PATH root BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    string(REGEX REPLACE "(.)/$" "\\1" root "${root}")
    _harness_refuse_unmappable("${root}" "the root")
    target_compile_options(${target} PRIVATE "-fmacro-prefix-map=${root}/=")

    set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embed_source.cmake")
    foreach(source IN LISTS arg_UNPARSED_ARGUMENTS)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE absolute)
        cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY "${root}" OUTPUT_VARIABLE relative)
        if(IS_ABSOLUTE "${relative}")
            message(FATAL_ERROR "harness_embed_sources(${target}): no relative path leads from ${root} to ${absolute}; "
                                "name a folder that holds both, harness_embed_sources(${target} ROOT folder ...)")
        endif()
        _harness_refuse_unmappable("${absolute}" "the file")
        # The file's own name maps to its recorded one, whatever else the
        # target's folders map to: a source's options come after the target's,
        # and GCC takes the last map that fits, Clang the longest.
        set(own_map "-fmacro-prefix-map=${absolute}=${relative}")
        set(own_prefix "-fmacro-prefix-map=${absolute}=")
        string(LENGTH "${own_prefix}" own_prefix_length)
        get_property(options SOURCE "${absolute}" TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
        foreach(option IN LISTS options)
            string(SUBSTRING "${option}" 0 ${own_prefix_length} option_prefix)
            if(option_prefix STREQUAL own_prefix AND NOT option STREQUAL own_map)
                message(FATAL_ERROR "harness_embed_sources(${target}): ${absolute} is embedded already under "
                                    "another root (${option}); embed it from one root in this folder")
            endif()
        endforeach()
        if(NOT own_map IN_LIST options)
            set_property(SOURCE "${absolute}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS "${own_map}")
        endif()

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

# The compilers split a prefix map at its "=", so a path that holds one cannot be mapped.
function(_harness_refuse_unmappable path what)
    if(path MATCHES "=")
        message(FATAL_ERROR "harness_embed_sources: ${what} ${path} holds an \"=\", which the compiler's "
                            "-fmacro-prefix-map cannot take; move it, or name another ROOT")
    endif()
endfunction()
