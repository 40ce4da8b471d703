// The console's FAT driver: the names it shows, and how it looks them up.
#pragma once

#include <string>
#include <sys/stat.h>

// The name as the console's FAT driver shows it: a name that fits the 8.3
// form with no lower-case letter, in lower case; any other name as it is.
std::string console_name(const std::string &name);
// Looks path up under the folder dirfd as FAT does, ignoring the case of
// ASCII letters. 0 with st filled, or an errno value; `found` gets the
// path with each part spelt as on the card.
int stat_case_blind(int dirfd, const std::string &path, struct stat *st, std::string *found);
