# GoogleTest: the system's library natively; built from Debian's sources when
# cross-compiling, since no Windows binaries of it are packaged.
if(CMAKE_CROSSCOMPILING)
    set(googletest_source_dir "/usr/src/googletest" CACHE PATH "GoogleTest sources to build for the target")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory("${googletest_source_dir}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# A unit-test executable whose GoogleTest cases CTest runs one by one.
function(project_unit_tests target)
    add_executable(${target} ${ARGN})
    project_warnings(${target})
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
