// What tavro-check says about its command line. Each returns the exit
// status to end with.
#pragma once

#include <string>

// What is wrong with the arguments, then the usage, on standard error:
// EXIT_UNUSABLE.
int usage(const std::string &why);
// --help on standard output: EXIT_CLEAN.
int help();
// Why the place `what` (START, TREE, MOUNT), given as path, cannot be
// used, on standard error: EXIT_UNUSABLE.
int cannot_use(const char *what, const std::string &path, const char *why);
