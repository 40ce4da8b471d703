// What a rule's launcher is: the file itself, a path relative to the
// browsed folder, or a path on the console's card; and what a launcher
// found must be.
#pragma once

#include <string>
#include <sys/stat.h>

// "*": the file is run as a program.
bool runs_itself(const char *launcher);
// A path that tavro looks up in the browsed folder.
bool is_relative(const char *launcher);
// An absolute path under the console's card.
bool on_console_card(const std::string &launcher);
// Whether any of the execute permission bits is set.
bool may_execute(const struct stat &st);
// "" for a file that can be run, else what it is instead. On the
// console's FAT card every file may run, whatever this machine's copy of
// it says.
std::string executable_problem(const struct stat &st, bool on_fat_card);
