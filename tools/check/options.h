// The places tavro-check is given, and what they are on this machine and
// on the console.
#pragma once

#include "card_mount.h"

#include <string>

// What the run does: a check, or tavro.conf's sure remedies first.
enum CheckMode {
    MODE_CHECK,
    MODE_FIX,   // --fix: tavro.conf mended, then the card checked
    MODE_DIFF,  // --diff: what --fix would change, and the check with it; nothing written
};

struct CheckOptions {
    int mode = MODE_CHECK;  // a CheckMode
    std::string start;   // START as given: holds tavro.conf and Vera.ttf
    std::string tree;    // TREE as given: the folder walked (START by default)
    std::string mount;   // --sd MOUNT, or empty
    bool no_sd = false;  // --no-sd: this machine's view, wherever TREE lies
};

// The places as the check goes through them.
struct CheckPlaces {
    std::string tree;          // TREE's real path
    // The card's mount, as /mnt/sd on the console: MOUNT's real path with
    // --sd, the FAT mount that holds TREE without it; empty when the check
    // takes this machine's view. Names, suffixes and launchers are judged
    // as the console has them exactly when it is set.
    std::string mount;
    bool detected = false;     // mount is the FAT mount found holding TREE, not --sd's
    PathMount tree_mount;      // the mount that holds TREE, when looked up (not with --no-sd)
    bool tree_mount_known = false;
    std::string console_tree;  // TREE as the console names it
};

// False, with what is wrong, when the arguments are not
// [--fix | --diff] [--sd MOUNT | --no-sd] START [TREE].
bool parse_arguments(int argc, char **argv, CheckOptions *options, std::string *why);
// EXIT_CLEAN with places filled, or EXIT_UNUSABLE with the reason on
// standard error: START is not a readable folder, TREE or MOUNT is not a
// folder, or TREE is not on the card at MOUNT.
int resolve_places(const CheckOptions &options, CheckPlaces *places);
