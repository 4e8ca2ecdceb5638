#pragma once

// HARNESS_TEST leaves the address of each test's constant record in the
// section `harness_tests`, which the linker gathers from every object it
// links and bounds with the symbols __start_harness_tests and
// __stop_harness_tests (GNU ld does so for ELF and PE, lld for ELF): the run
// reads the section whole when it starts, and registering costs neither code
// at static initialization nor a constructor per test to compile.
//
// `used` keeps the compiler from dropping an entry that nothing names, and
// `retain` keeps an ELF linker's --gc-sections from dropping it. PE has no
// `retain` (GCC ignores it there with a warning), and GNU ld's --gc-sections
// for PE drops the entries that no code names: the harness target links
// Windows executables with --no-gc-sections, and other builds must too.
#if defined(_WIN32)
#define HARNESS_TEST_SECTION_ENTRY_ __attribute__((used, section("harness_tests")))
#else
#define HARNESS_TEST_SECTION_ENTRY_ __attribute__((used, retain, section("harness_tests")))
#endif
