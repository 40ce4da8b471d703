// What tavro-check says about its command line. Each returns the exit
// status to end with.
#pragma once

#include <string>

// The usage on standard error: EXIT_UNUSABLE.
int usage();
// --help on standard output: EXIT_CLEAN.
int help();
// Why the place `what` (START, TREE, MOUNT), given as path, cannot be
// used, on standard error: EXIT_UNUSABLE.
int cannot_use(const char *what, const std::string &path, const char *why);
