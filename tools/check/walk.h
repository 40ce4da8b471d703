// The walk's pieces that the folder side (walk_tree.cpp) and the file
// side (visit_file.cpp) share.
#pragma once

#include "check.h"

#include <string>

struct ReadEntry {
    std::string name;
    unsigned char type;
};

struct Walk {
    const LaunchRules *rules;
    Report *report;
    bool on_card;  // --sd: names and lookups as the console's FAT driver has them
};

// A place in the walk: relative to TREE as this machine spells it, and as
// the console shows it (the same without --sd).
struct Place {
    std::string rel;          // "" for TREE, else ending in "/"
    std::string console_rel;  // the same on the console
    std::string console_path; // the folder's absolute path on the console
};

// A path as this machine spells it, and the console's spelling after it
// where that differs.
std::string both_names(const std::string &rel, const std::string &console_rel);
void warn_walk(Walk *walk, const std::string &text);
// One file entry of a folder: its line, what it is, and what its rule
// needs. `noted` marks the rules whose relative launcher this folder has
// been looked at for.
void visit_file(Walk *walk, int dirfd, const Place &place, const std::string &pc_name, bool no_types,
                bool *noted);
