// Case folded as FAT folds it, whatever the locale.
#pragma once

#include <string>

// The text with ASCII capitals in lower case, every other byte as it is.
std::string ascii_lower(const std::string &text);
// Whether text ends in lower_end, text case folded already, but for the
// case of ASCII letters.
bool ends_case_blind(const std::string &text, const std::string &lower_end);
