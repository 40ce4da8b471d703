// The walk over TREE: tavro's listing of each folder, depth-first in the
// order tavro lists entries, a line per file with its command, the
// problems of files and folders, and what each rule is used for. Calls
// run one way: walk_tree, visit_folder, visit_file, and below them the
// pieces they share.
#pragma once

#include "launch/launch_rules.h"
#include "report.h"
#include "rule_uses.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// Into report's file lines and walk findings. `console_path` is
// tree_path as the console names it; with `console_view` (--sd) names are
// matched as the console's FAT driver shows them, and launchers looked up
// as it finds them.
RuleUses walk_tree(const std::string &tree_path, const std::string &console_path, bool console_view,
                   const LaunchRules *rules, Report *report);

// Folders are opened by descriptor, never through a symlink, and only
// for reading; O_NONBLOCK keeps even a mistaken open of a FIFO from
// waiting.
const int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// One entry as readdir gives it.
struct FolderEntry {
    std::string name;
    unsigned char type;
};

struct Walk {
    const LaunchRules *rules;
    Report *report;
    RuleUses *uses;
    bool console_view;  // --sd: names and lookups as the console's FAT driver has them
};

// A place in the walk: relative to TREE as this machine spells it, and as
// the console shows it (the same without --sd).
struct Place {
    std::string rel;          // "" for TREE, else ending in "/"
    std::string console_rel;  // the same on the console
    std::string console_path; // the folder's absolute path on the console
};

// One folder, given open at fd (which it closes): what keeps tavro from
// its listing, else its entries in tavro's order.
void visit_folder(Walk *walk, int fd, const Place &place);
// Whether tavro can enter and read the folder at fd, which it takes:
// with the entries readdir returns, a descriptor of the folder for
// looking them up; -1 with a warning.
int read_folder(Walk *walk, int fd, const Place &place, std::vector<FolderEntry> *entries);
// tavro's listing of the folder, by the browser's own decisions: the
// entries it keeps, the kind of each and their order. Indexes into
// entries.
std::vector<size_t> listing_indexes(const std::vector<FolderEntry> &entries);
// Whether tavro sees the folder's entries without types. With
// console_view the card's FAT driver gives them, and the entries get
// their types here.
bool typeless_entries(Walk *walk, int dirfd, const std::string &rel, std::vector<FolderEntry> *entries);
// More entries than tavro lists: the ones it drops.
void warn_dropped(Walk *walk, const std::string &rel, const std::vector<FolderEntry> &entries);

// One file entry of a folder: its line, what it is, and what its rule
// needs. `noted` marks the rules whose relative launcher this folder has
// been looked at for.
void visit_file(Walk *walk, int dirfd, const Place &place, const std::string &pc_name, bool no_types,
                bool *noted);
// What a file entry is, when that is something tavro cannot use as a
// file, or ""; `target` gets what it stands for.
std::string odd_kind(int dirfd, const char *name, struct stat *target);
// The rules a file's name takes, as the console and as this PC spell it,
// and those it would take but for case.
void note_matches(Walk *walk, const std::string &pc_name, const std::string &name, int rule,
                  const std::string &path);
// Rule `rule`'s relative launcher, looked for in the folder at dirfd once.
void note_relative_use(Walk *walk, int dirfd, const Place &place, int rule, bool *noted);

// How the walk names places, and its findings (walk_findings.cpp).
// Folder names in messages: relative to TREE, ending in "/"; TREE is "./".
std::string folder_name(const std::string &rel);
// A path as this machine spells it, and the console's spelling after it
// where that differs.
std::string both_names(const std::string &rel, const std::string &console_rel);
// A folder's place by both names.
std::string place_name(const Place &place);
void warn_walk(Walk *walk, const std::string &text);
void note_walk(Walk *walk, const std::string &text);
void warn_unreadable(Walk *walk, const std::string &shown_rel, int error);
void warn_not_enterable(Walk *walk, const std::string &shown_rel, int error);
