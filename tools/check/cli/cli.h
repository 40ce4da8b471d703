// tavro-check's command line: what the run does, the places it is given,
// and what it says about its arguments.
#pragma once

#include "card/card.h"
#include "report/report.h"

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
    bool tree_given = false;  // TREE was on the command line
    std::string mount;   // --sd MOUNT, or empty
    bool no_sd = false;  // --no-sd: this machine's view, wherever TREE lies
    int form = FORM_PLAIN;  // a ReportForm: --json or --format=json for the data
};

// False, with what is wrong, when the arguments are not
// [--fix | --diff] [--sd MOUNT | --no-sd] [--json] START [TREE], where
// --format=plain or --format=json may stand for --json.
bool parse_arguments(int argc, char **argv, CheckOptions *options, std::string *why);
// EXIT_CLEAN with places filled, or EXIT_UNUSABLE with the reason on
// standard error: START is not a readable folder, TREE or MOUNT is not a
// folder, or TREE is not on the card at MOUNT.
int resolve_places(const CheckOptions &options, CheckPlaces *places);

// Where TREE was not given: a START that holds no tavro is taken for the
// card, and tavro's folder under it for START (find_tavro_starts), the
// card for TREE; a START that is tavro's folder on a card (--sd, or a FAT
// mount) takes the card's root for TREE. `places` gets what was chosen,
// for the report's note. EXIT_UNUSABLE, with the folders on standard
// error, where tavro is in several, and the command line that names the
// first: asker's program, and the card after it where it takes TREE
// (tavro-desktop takes tavro's folder alone, and --sd MOUNT before it).
struct StartAsker {
    const char *program = "tavro-check";
    bool takes_tree = true;
};
int choose_start(CheckOptions *options, CheckPlaces *places, const StartAsker &asker = StartAsker());

// What is wrong with the arguments, then the usage, on standard error:
// EXIT_UNUSABLE.
int usage(const std::string &why);
// --help on standard output: EXIT_CLEAN.
int help();
// Why the place `what` (START, TREE, MOUNT), given as path, cannot be
// used, on standard error: EXIT_UNUSABLE.
int cannot_use(const char *what, const std::string &path, const char *why);
