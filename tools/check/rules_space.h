// What fscanf's "%s" takes as white space in the C locale, as load_rules
// reads tavro.conf: every reading of the file's tokens splits with it.
#pragma once

#include <cstring>

inline bool is_rules_space(char c)
{
    return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr;
}
