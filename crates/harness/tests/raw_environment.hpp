#pragma once

#include <string>

// Sets variables of the test process the way a parent process could, below
// what the harness itself offers; one source file per system.
void set_variable(const std::string& name, const std::string& utf8_value);

// A value that is not valid text on this system: invalid UTF-8 on Linux, an
// unpaired surrogate in UTF-16 on Windows.
void set_invalid_text_variable(const std::string& name);
