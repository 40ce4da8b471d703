#include "check.h"

#include "listing/dir_listing.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Folders are opened by descriptor, never through a symlink, and only
// for reading; O_NONBLOCK keeps even a mistaken open of a FIFO from
// waiting.
static const int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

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

// Folder names in messages: relative to TREE, ending in "/"; TREE is "./".
static std::string folder_name(const std::string &rel)
{
    return rel.empty() ? "./" : shown(rel);
}

// A path as this machine spells it, and the console's spelling after it
// where that differs.
static std::string both_names(const std::string &rel, const std::string &console_rel)
{
    if (rel == console_rel)
        return shown(rel);
    return shown(rel) + " (on the console: " + shown(console_rel) + ")";
}

static void warn_walk(Walk *walk, const std::string &text)
{
    warn(&walk->report->walk_findings, text);
}

// tavro enters with chdir, then reads with opendir and getcwd: when
// either fails it stands in the folder, but its listing is the old one.
static std::string keeps_old_listing()
{
    return std::string("tavro prints \"") + READ_ERROR_MESSAGE +
           "\", keeps the previous folder's listing on the screen with the arrow on its first entry, and stands "
           "in this one: a file picked there is started here";
}

static void warn_unreadable(Walk *walk, const std::string &shown_rel, int error)
{
    warn_walk(walk, shown_rel + ": cannot be read (" + strerror(error) + "); " + keeps_old_listing());
}

// chdir fails: tavro reads the folder it stands in again.
static void warn_not_enterable(Walk *walk, const std::string &shown_rel, int error)
{
    warn_walk(walk, shown_rel + ": cannot be entered (" + strerror(error) +
                        "); tavro stays where it is, reads that folder again, puts the arrow on the first entry and "
                        "prints nothing");
}

// Every entry readdir returns, in its order; -1 with errno when the folder
// cannot be read at all. A read error part-way ends the list, as it ends
// tavro's.
static int read_all(int fd, std::vector<ReadEntry> *entries)
{
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    while (const dirent *e = readdir(dir))
        entries->push_back({e->d_name, e->d_type});
    closedir(dir);
    return 0;
}

// tavro's listing of the folder, by the browser's own decisions: the
// entries it keeps, the kind of each and their order. Returns indexes
// into entries.
static std::vector<size_t> listing_indexes(const std::vector<ReadEntry> &entries)
{
    int kinds[MAX_ENTRIES];
    int count = 0;
    while (static_cast<size_t>(count) < entries.size() && keeps_entry(count)) {
        kinds[count] = entry_kind(entries[static_cast<size_t>(count)].type);
        count++;
    }
    int order[MAX_ENTRIES];
    int placed = listing_order(kinds, count, order);
    return std::vector<size_t>(order, order + placed);
}

static void warn_dropped(Walk *walk, const std::string &rel, const std::vector<ReadEntry> &entries)
{
    size_t dropped = entries.size() - MAX_ENTRIES;
    std::vector<std::string> names;
    for (size_t i = MAX_ENTRIES; i < entries.size(); i++)
        names.push_back("\"" + shown(entries[i].name) + "\"");
    warn_walk(walk, folder_name(rel) + ": " + std::to_string(entries.size()) +
                        " entries with . and ..; tavro shows the first 255 that readdir returns and drops " +
                        std::to_string(dropped) + ": " + listed(names));
}

static bool is_executable_file(const struct stat &st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

// What a file entry is, when that is something tavro cannot use as a
// file; `target` gets what it stands for. Symlinks are followed only by
// stat, which opens nothing.
static std::string odd_kind(int dirfd, const char *name, struct stat *target)
{
    struct stat st;
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::string("cannot be looked at (") + strerror(errno) + ")";
    *target = st;
    if (S_ISLNK(st.st_mode)) {
        if (fstatat(dirfd, name, target, 0) != 0) {
            if (errno == ELOOP)
                return "a symlink loop";
            if (errno == ENOENT)
                return "a symlink to nothing";
            return std::string("a symlink that cannot be followed (") + strerror(errno) + ")";
        }
        if (S_ISDIR(target->st_mode))
            return "a symlink to a folder; tavro lists it as a file and does not enter it";
    }
    if (S_ISDIR(target->st_mode))
        return "a folder that readdir gives no type; tavro lists it as a file and does not enter it";
    if (S_ISFIFO(target->st_mode))
        return "a FIFO; tavro lists it as a file";
    if (S_ISSOCK(target->st_mode))
        return "a socket; tavro lists it as a file";
    if (S_ISCHR(target->st_mode) || S_ISBLK(target->st_mode))
        return "a device file; tavro lists it as a file";
    return "";
}

// A relative launcher is looked for in the folder where it is used; on
// the card, as FAT looks names up, whatever their case.
static void note_relative_use(Walk *walk, int dirfd, const Place &place, int rule, bool *noted)
{
    if (noted[rule])
        return;
    noted[rule] = true;
    const char *launcher = walk->rules->launchers[rule];
    struct stat st;
    std::string found;
    int error = 0;
    if (walk->on_card)
        error = stat_case_blind(dirfd, launcher, &st, &found);
    else if (fstatat(dirfd, launcher, &st, 0) != 0)
        error = errno;
    Findings *uses = &walk->report->relative_uses[rule];
    std::string where = both_names(place.rel + (found.empty() ? launcher : found), place.console_rel + launcher);
    if (error == ENOENT)
        warn(uses, where + " is missing");
    else if (error != 0)
        warn(uses, where + " cannot be looked at (" + strerror(error) + ")");
    else if (!is_executable_file(st))
        warn(uses, where + " is not an executable file");
    else
        note(uses, where + " is there");
}

// Rules that match a file only by the PC's spelling, and the rules no
// file takes, are told apart after the walk.
static void note_matches(Walk *walk, const std::string &pc_name, const std::string &name, int rule,
                         const std::string &path)
{
    const LaunchRules *rules = walk->rules;
    char command[COMMAND_BUFFER_SIZE];
    if (rule >= 0)
        walk->report->used[rule] = true;
    int as_pc = match_rule(pc_name.c_str(), rules, command);
    // The rule is told of here, with the file: no second warning for it.
    if (as_pc >= 0 && as_pc != rule)
        walk->report->used[as_pc] = true;
    if (as_pc >= 0 && as_pc != rule)
        warn_walk(walk, path + ": " + rule_name(rules, as_pc) + " matches it only as this PC spells it, " +
                            shown(pc_name) + "; the console shows " + shown(name) + (rule < 0 ? ", which no rule matches" : ", which " + rule_name(rules, rule) + " takes") +
                            ": write the suffix in lower case");
    std::string lower = name;
    for (char &c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < rules->count; i++) {
        std::string suffix = rules->suffixes[i];
        for (char &c : suffix)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        // A name that ends in the suffix as written, but that an earlier
        // rule takes, is no matter of case.
        if (walk->report->case_only[i].empty() && suffix.size() <= lower.size() &&
            lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), rules->suffixes[i]) != 0)
            walk->report->case_only[i] = path;
    }
}

static void visit_file(Walk *walk, int dirfd, const Place &place, const std::string &pc_name, bool no_types,
                       bool *noted)
{
    std::string name = walk->on_card ? console_name(pc_name) : pc_name;
    std::string path = both_names(place.rel + pc_name, place.console_rel + name);
    char command[COMMAND_BUFFER_SIZE];
    int rule = match_rule(name.c_str(), walk->rules, command);
    if (rule < 0)
        walk->report->file_lines.push_back(path + ": no rule");
    else
        walk->report->file_lines.push_back(path + ": " + exec_line(command, name));
    note_matches(walk, pc_name, name, rule, path);

    struct stat target;
    std::string odd = odd_kind(dirfd, pc_name.c_str(), &target);
    // In a typeless folder its warning says it once for every folder.
    if (!odd.empty() && !(no_types && S_ISDIR(target.st_mode)))
        warn_walk(walk, path + ": " + odd);
    if (!odd.empty())
        return;
    if (rule < 0)
        return;
    const char *launcher = walk->rules->launchers[rule];
    if (runs_itself(launcher) && (target.st_mode & 0111) == 0) {
        std::string text = path + ": no execute permission, but " + rule_name(walk->rules, rule) + " runs it itself";
        if (walk->on_card)
            note(&walk->report->walk_findings, text + " (harmless on the console's FAT card, where every file may run)");
        else
            warn_walk(walk, text + "; tavro prints its Exec line and nothing starts");
    }
    if (is_relative(launcher))
        note_relative_use(walk, dirfd, place, rule, noted);
}

// Entries that come without a type: tavro lists every one of them as a
// file. With --sd they are the PC's view only: the console's FAT driver
// gives each its type, so the walk takes the type the entry has.
static bool typeless(Walk *walk, int dirfd, const std::string &rel, std::vector<ReadEntry> *entries)
{
    bool any = false;
    for (const ReadEntry &e : *entries)
        any = any || e.type == DT_UNKNOWN;
    if (!any)
        return false;
    const char *what = ": the file system gives its entries no type; tavro shows all its folders as files, "
                       "\".\" and \"..\" included, so none of them can be entered and L does nothing: only Start "
                       "leads out";
    if (!walk->on_card) {
        warn_walk(walk, folder_name(rel) + what);
        return true;
    }
    note(&walk->report->walk_findings,
         folder_name(rel) + ": this machine's mount gives its entries no type; on the console the card's FAT "
                            "driver gives each its type, so the check takes the type each entry has");
    for (ReadEntry &e : *entries) {
        struct stat st;
        if (e.type == DT_UNKNOWN && fstatat(dirfd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            e.type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    return false;
}

static void visit_folder(Walk *walk, int fd, const Place &place)
{
    const std::string &rel = place.rel;
    std::string shown_rel = place.rel == place.console_rel ? folder_name(rel) : both_names(rel, place.console_rel);
    // getcwd gets tavro's path buffer: a longer path fails to read.
    if (place.console_path.size() >= static_cast<size_t>(PATH_BUFFER_SIZE)) {
        close(fd);
        warn_walk(walk, shown_rel + ": its path on the console has " + std::to_string(place.console_path.size()) +
                            " characters; tavro cannot read it: " + keeps_old_listing());
        return;
    }
    // tavro enters a folder with chdir, which needs search permission.
    if (faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        int error = errno;
        close(fd);
        warn_not_enterable(walk, shown_rel, error);
        return;
    }
    // readdir takes one descriptor; the other stays for the entries.
    int dirfd = dup(fd);
    if (dirfd < 0) {
        int error = errno;
        close(fd);
        warn_unreadable(walk, shown_rel, error);
        return;
    }
    std::vector<ReadEntry> entries;
    if (read_all(fd, &entries) != 0) {
        warn_unreadable(walk, shown_rel, errno);
        close(dirfd);
        return;
    }
    if (!entries.empty() && !keeps_entry(static_cast<int>(entries.size()) - 1))
        warn_dropped(walk, rel, entries);
    bool no_types = typeless(walk, dirfd, rel, &entries);

    bool noted[MAX_RULES] = {};
    for (size_t i : listing_indexes(entries)) {
        const std::string &name = entries[i].name;
        if (name == "." || name == "..")
            continue;
        if (entry_kind(entries[i].type) != KIND_DIRECTORY) {
            visit_file(walk, dirfd, place, name, no_types, noted);
            continue;
        }
        int sub = openat(dirfd, name.c_str(), FOLDER_FLAGS);
        std::string console = walk->on_card ? console_name(name) : name;
        Place inside = {rel + name + "/", place.console_rel + console + "/", place.console_path + "/" + console};
        if (sub < 0) {
            // Without read permission the folder cannot be opened here,
            // though tavro may still enter it.
            int error = errno;
            std::string shown_sub = both_names(inside.rel, inside.console_rel);
            if (faccessat(dirfd, name.c_str(), X_OK, AT_EACCESS) != 0)
                warn_not_enterable(walk, shown_sub, errno);
            else
                warn_unreadable(walk, shown_sub, error);
            continue;
        }
        visit_folder(walk, sub, inside);
    }
    close(dirfd);
}

void walk_tree(const std::string &tree_path, const std::string &console_path, bool on_card,
               const LaunchRules *rules, Report *report)
{
    Walk walk = {rules, report, on_card};
    int fd = open(tree_path.c_str(), FOLDER_FLAGS & ~O_NOFOLLOW);
    if (fd < 0) {
        warn_unreadable(&walk, folder_name(""), errno);
        return;
    }
    visit_folder(&walk, fd, {"", "", console_path});
}
