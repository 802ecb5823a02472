// The JSON the program writes (experiment files, --explain): one rule for its strings.
// The documents themselves are laid out by their writers, line by line as people read
// them; their numbers are written with NumberText (core/number_text.h).
#pragma once

#include <string>

// `text` in double quotes: '"' and '\' escaped with a backslash, a line break as \n, a tab
// as \t, any other control byte and DEL as \u00xx; every other byte as it is (UTF-8
// passes through).
std::string JsonString(const std::string& text);

// "true" or "false".
const char* JsonBool(bool value);
