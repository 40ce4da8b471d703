// The card: which mount holds a path and whether it is FAT as the console
// reads its card, the names the console's FAT driver shows and how it
// looks them up, where the card is on the console, and whether the check
// takes the console's view of TREE.
#pragma once

#include "report/report.h"

#include <string>
#include <sys/stat.h>
#include <vector>

const char *const CONSOLE_CARD = "/mnt/sd";

enum MountKind { MOUNT_OTHER, MOUNT_FAT, MOUNT_EXFAT };

// One line of /proc/self/mountinfo, its escapes decoded (a space, tab,
// newline or backslash in a path is written as \040, \011, \012, \134).
struct MountLine {
    std::string root;         // the folder of the file system mounted there
    std::string mount_point;  // where it is mounted
    std::string fs_type;      // as listed: "vfat", "fuse.fusefat", ...
    std::string source;       // the device or image, or what the driver calls it
};

// The mount that holds a path.
struct PathMount {
    std::string mount_point;
    std::string root;
    std::string fs_type;
    MountKind kind = MOUNT_OTHER;
    std::string source;  // the device or image, or what the driver calls it
};

// 1 and the line's fields, or 0 when the line is not a mountinfo line
// (fewer than five fields before the lone "-", or no type and source
// after it).
int read_mount_line(const std::string &line, MountLine *out);

// FAT for the kernel's vfat and msdos and FUSE drivers of them (fusefat);
// exFAT for the kernel's and FUSE's exfat. A bare "fuseblk" names no file
// system: other.
MountKind mount_kind(const std::string &fs_type);

// Whether path is folder itself or lies under it by whole components
// (/mnt/sd holds /mnt/sd/x, not /mnt/sdcard; "/" holds every absolute
// path); `inside`, when given, gets the rest: "" for folder itself, else
// from its "/" on.
bool path_within(const std::string &path, const std::string &folder, std::string *inside = nullptr);

// The mount in mountinfo (the text of /proc/self/mountinfo) that holds
// path, an absolute path without symlinks: the longest mount point that
// is path or a leading run of its components; of mounts on the same
// point, the last listed, which is on top. 1 when found, 0 when none
// holds it (a relative path, an empty table), -1 when a line of the text
// is not a mountinfo line.
int find_mount_in(const std::string &mountinfo, const std::string &path, PathMount *mount);

// The same with this process's /proc/self/mountinfo; -1 also when it
// cannot be read. A bare "fuseblk" mount is exFAT where its block device's
// boot sector says so.
int find_mount(const std::string &path, PathMount *mount);

// The name as the console's FAT driver shows it: a name that fits the 8.3
// form with no lower-case letter, in lower case; any other name as it is.
std::string console_name(const std::string &name);
// Looks path up under the folder dirfd as FAT does, ignoring the case of
// ASCII letters. 0 with st filled, or an errno value; `found` gets the
// path with each part spelt as on the card.
int stat_case_blind(int dirfd, const std::string &path, struct stat *st, std::string *found);

// --- The volume label ---------------------------------------------------
// fusefat lists the card's volume label as an empty file in the card's
// root; the console's kernel does not, so the check and tavro-desktop
// leave it out. lists_label_as_file: whether `folder` (a real path) is
// the root of such a mount. label_entry: whether the root's entry `name`
// (in the folder dirfd) is taken for the label: an empty regular file
// named as a label is (at most eleven characters, no dot, nothing in
// lower case). Only the first such file in readdir's order is the label.
bool lists_label_as_file(const PathMount &mount, const std::string &folder);
bool label_entry(int dirfd, const std::string &name);

// --- Where tavro starts on a card ------------------------------------------
// What tavro-check and tavro-desktop do when given a card, not the folder
// tavro starts in: they look for it as the page does.
//
// find_tavro_starts(card): the folders at most three levels under the
// folder `card` (itself included) that hold tavro.gpe, or where none does,
// those that hold tavro.conf, either found by name whatever its case, as
// the console's FAT finds it. Symlinks are not followed, and the folders
// other systems make on a card (.Trashes, System Volume Information, ...)
// are not entered. Nearest the top first, then in byte order of their
// paths; empty where the card holds neither file (or cannot be read).
// One result is where tavro starts; several are to be put to the owner.
extern const char TAVRO_PROGRAM[];  // "tavro.gpe"
struct StartFound {
    std::string rel;  // the folder under the card, "" for the card itself, without a last "/"
    int depth;        // its names under the card: 0 for the card itself
    const char *holds;  // what it was found by: "tavro.gpe" or "tavro.conf"
};
std::vector<StartFound> find_tavro_starts(const std::string &card);
// Both lists of that search, each nearest the top first.
struct StartFiles {
    std::vector<StartFound> program, rules;  // folders holding tavro.gpe, and tavro.conf
};
StartFiles find_start_files(const std::string &card);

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
    std::string start;         // START's real path; empty where it has none
    // What the command line chose, where it was not given: tavro's folder
    // found under the card given as START (as the card was given, with its
    // path under it), and the card's root taken as TREE.
    std::string start_found;
    const char *start_found_by = "";  // the file it holds: tavro.gpe, else tavro.conf
    std::string card_given;  // the card, as given
    bool tree_is_card = false;
    // START as the console names it: on the card in the card's view, where
    // START lies on it (else empty), this machine's path in its own view.
    std::string console_start;
};

// TREE as the console names it with the card mounted at mount: the same
// place under /mnt/sd, each name as the console's FAT shows it (a bare
// 8.3 name in capitals in lower case). False when TREE is not on it.
bool console_tree_path(const std::string &tree, const std::string &mount, std::string *path);
// Whether the mount shows its file system from the root: mountinfo's
// root field is "/". A bind mount of a folder shows that folder.
bool whole_card(const PathMount &mount);
// The mount that holds places->tree, kept for the findings; without --sd
// (places->mount empty) it decides the view: on FAT mounted from its root
// the console's, the mount point taken as /mnt/sd; on a FAT mount of one
// of its folders, and on anything else, exFAT included (the console
// cannot read it), this machine's.
void take_card_view(const PathMount &mount, CheckPlaces *places);
// START's places, from its real path, once the view is decided.
void place_start(const std::string &start, CheckPlaces *places);
// The note that a FAT mount was taken as the card, or was not since it
// shows one of its folders, and the warning that TREE is on exFAT
// (a bare fuseblk mount too, where its volume says so).
void card_findings(const CheckPlaces &places, Findings *findings);

// Entries as the report's data names them: relative to TREE as this PC
// spells it, folders ending in "/" (TREE itself "./"), and by the
// absolute path the console names them by. A file of START outside TREE
// is named by its real path instead, and has no console path where START
// is not on the card.
// The facts of a finding of this kind about TREE itself.
FindingFacts tree_facts(const CheckPlaces &places, const std::string &kind);
// The facts of a finding of this kind about the file `name` in START.
FindingFacts start_file_facts(const CheckPlaces &places, const std::string &name, const std::string &kind);
