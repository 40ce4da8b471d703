// The steps of the walk. Calls run one way: walk_tree, visit_folder,
// visit_file, and below them the pieces they share.
#pragma once

#include "walk/walk.h"
#include "launch/launch_rules.h"
#include "rules/rules.h"

#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

// Folders are opened by descriptor, never through a symlink, and only
// for reading; O_NONBLOCK keeps even a mistaken open of a FIFO from
// waiting.
const int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// One entry as readdir gives it.
struct FolderEntry {
    std::string name;
    unsigned char type;
};

// The rule match_rule gives names by their ends, for the last few ends
// met (match_name.cpp).
struct RuleMemory {
    static constexpr size_t SLOTS = 8;
    struct Slot {
        std::string end;  // a name's last longest_suffix bytes, or all of a shorter one
        int rule;
    };
    Slot slots[SLOTS];
    size_t filled = 0;  // the slots in use
    size_t last = 0;    // the one that answered last, asked first
    size_t next = 0;    // the one an end not kept takes, in turn
    size_t longest_suffix = 0;  // in bytes, as match_rule compares them
};

struct Walk {
    const LaunchRules *rules = nullptr;
    Findings *findings = nullptr;
    RuleUses *uses = nullptr;
    bool console_view = false;  // the card's view: names and lookups as the console's FAT driver has them
    // TREE's folder lists the card's volume label as a file, until it is
    // found.
    bool label_as_file = false;
    std::string lower_suffixes[MAX_RULES];  // each rule's suffix, case folded as FAT folds it
    std::string path, line;  // a file's, kept for their buffers
    ReportOut *out = nullptr;  // where the file lines go; none when quiet
    // For --fix: where each name is filed by its longest end, the ends by
    // their text, and their lengths, longest first. None when not asked.
    NameEnds *names = nullptr;
    std::unordered_map<std::string_view, size_t> end_index = {};
    std::vector<size_t> end_lengths = {};
    // Each rule's launcher: "*", or a relative path (launcher_kind.cpp),
    // asked once and not for every file.
    bool runs_itself[MAX_RULES] = {};
    bool relative[MAX_RULES] = {};
    RuleMemory rule_memory;
    std::string command;  // a file's command, kept for its buffer
};

// A place in the walk: relative to TREE as this machine spells it, and as
// the console shows it (the same in this machine's view).
struct Place {
    std::string rel;          // "" for TREE, else ending in "/"
    std::string console_rel;  // the same on the console
    std::string console_path; // the folder's absolute path on the console
};

// Findings of one kind in one folder, told in one line: a single entry
// by its path, more by their count and at most ten names.
enum LineKind { LINE_ODD, LINE_SELF_RUN, LINE_PC_ONLY, LINE_CASE, LINE_LEFTOVER, LINE_NO_RULE };
struct KindLine {
    LineKind kind;
    int rule, other;  // the rules it is about, -1 where none
    std::string odd;  // LINE_ODD: what the entries are
    Level level = WARNING;
    std::string fact;  // the finding's kind in the data
    // The first entry, as this PC and as the console name it: the
    // finding's own for a single entry.
    std::string first_pc, first_name;
    std::string one;  // the whole line for a single entry
    // For more: the folder, then before, the count, middle, the names,
    // after.
    std::string before, middle, after;
    std::vector<std::string> names;  // the first ten, shown and quoted
    size_t count = 0;
    bool lowered = false;  // LINE_CASE: names the console shows in lower case
    std::string first_path;  // LINE_LEFTOVER: the first entry's path, as the lines name it
    std::string started;   // LINE_LEFTOVER: the first rule that starts one of them
    bool runs_itself = false;  // ... and whether that rule's launcher is "*"; one that is not comes first
};

// A folder being listed: its descriptor for looking entries up, and what
// its files have found so far.
struct FolderVisit {
    int dirfd;
    const Place *place;
    // Its path as the lines show it, by this PC's and by the console's
    // spelling, made once for all its files; one_name where they are the
    // same.
    bool one_name;
    std::string shown_rel, shown_console_rel;
    bool no_types;  // the file system gives its entries no type
    bool noted[MAX_RULES] = {};  // rules whose relative launcher has been looked for here
    std::vector<KindLine> lines;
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
// Whether tavro sees the folder's entries without types. In the card's
// view the card's FAT driver gives them, and the entries get their types
// here.
bool typeless_entries(Walk *walk, int dirfd, const Place &place, std::vector<FolderEntry> *entries);
// More entries than tavro lists: the ones it drops.
void warn_dropped(Walk *walk, const Place &place, const std::vector<FolderEntry> &entries);

// The index match_rule(name, walk->rules, command) gives, and the
// command it writes, which command may be null to go without.
int match_name(Walk *walk, const std::string &name, char *command);
// One file entry of the folder: its line, what it is, and what its rule
// needs.
void visit_file(Walk *walk, FolderVisit *folder, const std::string &pc_name);
// What a file entry is, when that is something tavro cannot use as a
// file: its words for one entry and for several.
struct OddKind {
    std::string one, many;
    std::string fact;  // the finding's kind in the data
};
// True with odd filled when the entry is such a thing; `target` gets what
// it stands for.
bool odd_kind(int dirfd, const char *name, struct stat *target, OddKind *odd);
// The rules a file's name takes, as the console and as this PC spell it,
// and those it would take but for case.
void record_matches(Walk *walk, FolderVisit *folder, const std::string &pc_name, const std::string &name, int rule,
                  const std::string &path);
// In the card's view, the ends of the file's name (as the console shows
// it) that each rule's suffix matches but for case; `rule` takes it today.
void record_case_spellings(Walk *walk, const std::string &name, int rule);
// For --fix, the name (as the console shows it) filed under its longest
// end, with the file's path as the report names it.
void record_name_end(Walk *walk, const std::string &name, const std::string &path);
// What another system leaves on a card (other_systems.cpp): its kind in
// the data, and what one and several of them are, and what stops them,
// after "delete it" or "delete them".
struct LeftoverKind {
    const char *fact;
    const char *one, *many, *stop;
};
// The kind of leftover the entry is, or null for the owner's own.
const LeftoverKind *leftover_kind(const std::string &name, bool folder);
// One more leftover of the folder, in its kind's line; `rule` takes it
// (-1 for none, and for a folder).
void tell_leftover(Walk *walk, FolderVisit *folder, const LeftoverKind &kind, const std::string &pc_name,
                   const std::string &name, const std::string &path, int rule);
// Whether the entry of TREE's folder is the volume label that the mount
// lists as a file (an empty file named as a label is), told of in a note
// and left out of the listing.
bool skip_volume_label(Walk *walk, FolderVisit *folder, const std::string &pc_name);
// A console program (a name ending in ".gpe", but for case) that no rule
// takes, not even but for case: pressing it does nothing.
void tell_unstarted_program(Walk *walk, FolderVisit *folder, const std::string &pc_name, const std::string &name,
                            const std::string &path);

// Rule `rule`'s relative launcher, looked for in the folder once.
void record_relative_use(Walk *walk, FolderVisit *folder, int rule);

// The folder's line of this kind, new (count 0) when it has none yet.
KindLine *kind_line(FolderVisit *folder, LineKind kind, int rule, int other, const std::string &odd = "");
// One more entry in the line, by its names as this PC and as the console
// spell it.
void add_entry(KindLine *line, const std::string &pc_name, const std::string &name);
// The folder's lines, as findings, once its files are visited.
void tell_kind_lines(Walk *walk, FolderVisit *folder);
// After the walk: the ends of the lines that waited for it.
void finish_pending_lines(Walk *walk);

// How the walk names places, and its findings (walk_findings.cpp).
// Folder names in messages: relative to TREE, ending in "/"; TREE is "./".
std::string folder_name(const std::string &rel);
// A path as this machine spells it, and the console's spelling after it
// where that differs.
std::string both_names(const std::string &rel, const std::string &console_rel);
// A folder's place by both names.
std::string place_name(const Place &place);
// The facts of a finding about a folder, and about an entry of it by its
// names as this PC and as the console spell it: paths as the data names
// them, a folder's ending in "/", TREE's "./".
FindingFacts folder_facts(const std::string &kind, const Place &place);
FindingFacts entry_facts(const std::string &kind, const Place &place, const std::string &pc_name,
                         const std::string &name);
void warn_walk(Walk *walk, const std::string &text, const FindingFacts &facts);
void note_walk(Walk *walk, const std::string &text, const FindingFacts &facts);
void warn_unreadable(Walk *walk, const Place &place, int error);
void warn_not_enterable(Walk *walk, const Place &place, int error);
