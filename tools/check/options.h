// The places tavro-check is given, and what they are on this machine and
// on the console.
#pragma once

#include <string>

struct CheckOptions {
    std::string start;  // START as given: holds tavro.conf and Vera.ttf
    std::string tree;   // TREE as given: the folder walked (START by default)
    std::string mount;  // --sd MOUNT, or empty
};

// The places as the check goes through them.
struct CheckPlaces {
    std::string tree;          // TREE's real path
    std::string mount;         // MOUNT's real path, or empty without --sd
    std::string console_tree;  // TREE as the console names it
};

// False, with what is wrong, when the arguments are not [--sd MOUNT] START [TREE].
bool parse_arguments(int argc, char **argv, CheckOptions *options, std::string *why);
// EXIT_CLEAN with places filled, or EXIT_UNUSABLE with the reason on
// standard error: START is not a readable folder, TREE or MOUNT is not a
// folder, or TREE is not on the card at MOUNT.
int resolve_places(const CheckOptions &options, CheckPlaces *places);
