/*
 * Passes the name and bytes to setenv as they are and replaces an existing value.
 */
#include <cstdlib>

#include "raw_environment.hpp"

void set_variable(const std::string& name, const std::string& utf8_value) {
    ::setenv(name.c_str(), utf8_value.c_str(), 1);
}

void set_invalid_text_variable(const std::string& name) { ::setenv(name.c_str(), "ok\xFF", 1); }
