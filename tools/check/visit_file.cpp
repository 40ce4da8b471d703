// The file side of the walk: each file's line, what kind of entry it
// is, and what its rule's launcher needs.
#include "walk.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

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

void visit_file(Walk *walk, int dirfd, const Place &place, const std::string &pc_name, bool no_types,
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
