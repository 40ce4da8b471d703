#include "check.h"

#include "listing/dir_listing.h"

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
};

// Folder names in messages: relative to TREE, ending in "/"; TREE is "./".
static std::string folder_name(const std::string &rel)
{
    return rel.empty() ? "./" : shown(rel);
}

static void warn(Walk *walk, const std::string &text)
{
    walk->report->walk_warnings.push_back(text);
}

static void warn_unreadable(Walk *walk, const std::string &rel, int error)
{
    warn(walk, folder_name(rel) + ": cannot be read (" + strerror(error) +
                   "); tavro keeps the previous listing (\"" + READ_ERROR_MESSAGE + "\")");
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
    std::string text = folder_name(rel) + ": " + std::to_string(entries.size()) +
                       " entries with . and ..; tavro shows the first 255 that readdir returns and drops " +
                       std::to_string(dropped) + ":";
    for (size_t i = MAX_ENTRIES; i < entries.size(); i++)
        text += " \"" + shown(entries[i].name) + "\"";
    warn(walk, text);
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

// A relative launcher is looked for in the folder where it is used.
static void note_relative_use(Walk *walk, int dirfd, const std::string &rel, int rule, bool *noted)
{
    if (noted[rule])
        return;
    noted[rule] = true;
    const char *launcher = walk->rules->launchers[rule];
    struct stat st;
    std::string state = "is there";
    if (fstatat(dirfd, launcher, &st, 0) != 0)
        state = errno == ENOENT ? "is missing" : std::string("cannot be looked at (") + strerror(errno) + ")";
    else if (!is_executable_file(st))
        state = "is not an executable file";
    walk->report->relative_uses[rule].push_back(shown(rel + launcher) + " " + state);
}

static void visit_file(Walk *walk, int dirfd, const std::string &rel, const char *name, bool *noted)
{
    std::string path = shown(rel + name);
    char command[COMMAND_BUFFER_SIZE];
    int rule = match_rule(name, walk->rules, command);
    if (rule < 0)
        walk->report->file_lines.push_back(path + ": no rule");
    else
        walk->report->file_lines.push_back(path + ": " + exec_line(command, name));

    struct stat target;
    std::string odd = odd_kind(dirfd, name, &target);
    if (!odd.empty()) {
        warn(walk, path + ": " + odd);
        return;
    }
    if (rule < 0)
        return;
    const char *launcher = walk->rules->launchers[rule];
    if (runs_itself(launcher) && (target.st_mode & 0111) == 0)
        warn(walk, path + ": no execute permission, but " + rule_name(walk->rules, rule) +
                       " runs it itself (harmless on the console's FAT card)");
    if (is_relative(launcher))
        note_relative_use(walk, dirfd, rel, rule, noted);
}

static void visit_folder(Walk *walk, int fd, const std::string &rel, const std::string &console_path)
{
    // getcwd gets tavro's path buffer: a longer path fails to read.
    if (console_path.size() >= static_cast<size_t>(PATH_BUFFER_SIZE)) {
        close(fd);
        warn(walk, folder_name(rel) + ": its path on the console has " + std::to_string(console_path.size()) +
                       " characters; tavro cannot read it and keeps the previous listing (\"" +
                       READ_ERROR_MESSAGE + "\")");
        return;
    }
    // tavro enters a folder with chdir, which needs search permission.
    if (faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        int error = errno;
        close(fd);
        warn(walk, folder_name(rel) + ": cannot be entered (" + strerror(error) + "); tavro stays where it is");
        return;
    }
    // readdir takes one descriptor; the other stays for the entries.
    int dirfd = dup(fd);
    if (dirfd < 0) {
        int error = errno;
        close(fd);
        warn_unreadable(walk, rel, error);
        return;
    }
    std::vector<ReadEntry> entries;
    if (read_all(fd, &entries) != 0) {
        warn_unreadable(walk, rel, errno);
        close(dirfd);
        return;
    }
    if (!entries.empty() && !keeps_entry(static_cast<int>(entries.size()) - 1))
        warn_dropped(walk, rel, entries);

    bool noted[MAX_RULES] = {};
    for (size_t i : listing_indexes(entries)) {
        const std::string &name = entries[i].name;
        if (entry_kind(entries[i].type) != KIND_DIRECTORY) {
            visit_file(walk, dirfd, rel, name.c_str(), noted);
            continue;
        }
        if (name == "." || name == "..")
            continue;
        int sub = openat(dirfd, name.c_str(), FOLDER_FLAGS);
        if (sub < 0) {
            warn_unreadable(walk, rel + name + "/", errno);
            continue;
        }
        visit_folder(walk, sub, rel + name + "/", console_path + "/" + name);
    }
    close(dirfd);
}

void walk_tree(const std::string &tree_path, const std::string &console_path, const LaunchRules *rules,
               Report *report)
{
    Walk walk = {rules, report};
    int fd = open(tree_path.c_str(), FOLDER_FLAGS & ~O_NOFOLLOW);
    if (fd < 0) {
        warn_unreadable(&walk, "", errno);
        return;
    }
    visit_folder(&walk, fd, "", console_path);
}
