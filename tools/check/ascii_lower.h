// Case folded as FAT folds it, whatever the locale.
#pragma once

#include <string>

// The text with ASCII capitals in lower case, every other byte as it is.
std::string ascii_lower(const std::string &text);
