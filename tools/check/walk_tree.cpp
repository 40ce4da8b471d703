// The folder side of the walk: reading each folder as tavro would, the
// folders it cannot enter or read, and the order of the visit.
#include "walk.h"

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

// Folder names in messages: relative to TREE, ending in "/"; TREE is "./".
static std::string folder_name(const std::string &rel)
{
    return rel.empty() ? "./" : shown(rel);
}

std::string both_names(const std::string &rel, const std::string &console_rel)
{
    if (rel == console_rel)
        return shown(rel);
    return shown(rel) + " (on the console: " + shown(console_rel) + ")";
}

void warn_walk(Walk *walk, const std::string &text)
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
