# Configures scratch projects under WORK_DIR whose embedded files cannot be
# named as the compiler names them, and expects each configuration to stop
# with a message that says what to do.
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../steps.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
# refused(name embedding message): a project that embeds as `embedding` says `message`.
function(refused name embedding message)
    set(project "${WORK_DIR}/${name}")
    file(WRITE "${project}/tests=fast/t.cpp" "int main() {}\n")
    file(WRITE "${project}/t.cpp" "int main() {}\n")
    file(WRITE "${project}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(refused LANGUAGES CXX)
add_subdirectory(\"${HARNESS_DIR}\" harness)
add_executable(t t.cpp)
${embedding}
")
    run(FAILS output "${CMAKE_COMMAND}" -S "${project}" -B "${project}/build" -G "${GENERATOR}"
        "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
    string(REGEX REPLACE "[ \n]+" " " output "${output}")
    expect_text("${output}" "${message}")
endfunction()

refused(equals_sign "harness_embed_sources(t tests=fast/t.cpp)"
    "tests=fast/t.cpp holds an \"=\", which the compiler's -fmacro-prefix-map cannot take; move it, or name another ROOT")
refused(two_roots "harness_embed_sources(t t.cpp)\nharness_embed_sources(t ROOT .. t.cpp)"
    "t.cpp is embedded already under another root")
refused(no_file "harness_embed_sources(t ROOT .)" "harness_embed_sources(t) names no file to embed")
